#!/usr/bin/env bash
# escape_test.sh DEMO SEND_KEY MODE LINE [ARGS...]
# Starts demo with ARGS, waits for LINE on its console, presses Escape in its window and checks
# the console and the exit status. MODE "viewer": it must end through Escape and load no show
# picture; "show": it may also have reached its own end first (the show without its segments);
# "close": the window manager closes the window instead, which must end it as cleanly.
# The work directory holds empty.3ds, a scene directory of no elements, for ARGS to name. With
# DEMO_WINDOW set, the window must have that size.
set -u
demo=$1 send_key=$2 mode=$3 line=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir empty.3ds
printf 'scene of nothing\n0 0 0\n' >empty.3ds/scene.definition
SDL_AUDIODRIVER=dummy "$demo" "$@" >out.txt 2>err.txt &
pid=$!
for _ in $(seq 600); do
    grep -qxF -- "$line" out.txt && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
key=Escape
[ "$mode" = close ] && key=WM_DELETE_WINDOW
window=$("$send_key" "Linux does it better ;)" "$key" 30) || [ "$mode" = show ]
wait "$pid"
status=$?
cat out.txt err.txt
fail() { echo "FAILED: $*"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(head -n 1 out.txt)" = "Init demo ..." ] || fail "the first line is not Init demo ..."
grep -qxF -- "$line" out.txt || fail "no line \"$line\""
[ "$(tail -n 1 out.txt)" = "Demo done..." ] || fail "the last line is not Demo done..."
[ "$(grep -cxF "Demo done..." out.txt)" -eq 1 ] || fail "Demo done... is not printed once"
if [ -n "${DEMO_WINDOW:-}" ]; then
    [ "$window" = "$DEMO_WINDOW" ] || fail "the window is ${window:-not found}, not $DEMO_WINDOW"
fi
if [ "$mode" = viewer ]; then
    [ "$(tail -n 2 out.txt | head -n 1)" = "ESC pressed..." ] || fail "no ESC pressed... before the end"
    ! grep -q loading3 out.txt || fail "the show ran instead of the viewer"
fi
if [ "$mode" = close ]; then
    ! grep -qxF "ESC pressed..." out.txt || fail "ended through Escape, not the window's close"
fi
exit 0
