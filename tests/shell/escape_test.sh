#!/usr/bin/env bash
# Starts demo (as the scene viewer, which never ends on its own), presses Escape in its
# window and checks the console lines and the exit status.
set -u
demo=$1
send_key=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_AUDIODRIVER=dummy "$demo" no-such-scene >out.txt 2>err.txt &
pid=$!
"$send_key" "Linux does it better ;)" Escape 60 || { kill "$pid"; cat out.txt err.txt; exit 1; }
wait "$pid"
status=$?
cat out.txt
[ "$status" -eq 0 ] || { echo "exit status $status"; cat err.txt; exit 1; }
[ "$(head -n 1 out.txt)" = "Init demo ..." ] || { echo "first line is not Init demo ..."; exit 1; }
[ "$(tail -n 2 out.txt)" = "$(printf 'ESC pressed...\nDemo done...')" ] ||
    { echo "does not end with ESC pressed... and Demo done..."; exit 1; }
