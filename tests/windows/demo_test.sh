#!/usr/bin/env bash
# demo_test.sh WINDOWS_BUILD SEND_KEY MODE [ARG] — demo.exe under Wine on its own Xvfb, with the
# silent wave device: MODE "show" plays the show, "viewer" opens the scene directory ARG; a
# screenshot taken after about 6 s shows a scene, not black; Escape then ends it with
# "ESC pressed..." and "Demo done..." and status 0. MODE "nodata" runs it, and the Linux demo
# ARG, where there is no data/ folder: both print the same lines before Escape ends them.
set -u
if [ -z "${WINDOWS_TEST_XVFB:-}" ]; then
  WINDOWS_TEST_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
display=$DISPLAY
WINDOWS_BUILD=$1 send_key=$2 mode=$3 arg=${4:-}
. "$(dirname "$0")/wine.sh"
ready_to_run
export DISPLAY=$display
title="Linux does it better ;)"

# Starts COMMAND... with its console in $1.out, waits SECONDS from its first line (Wine's start
# takes a while of its own), optionally takes a screenshot, then presses Escape and waits for the
# end; leaves the exit status in $1.status.
run_and_escape() {
  local name=$1 seconds=$2 shot=$3
  shift 3
  "$@" >"$name.out" 2>"$name.err" &
  local pid=$!
  for _ in $(seq 600); do
    [ -s "$name.out" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$seconds"
  if [ -n "$shot" ]; then
    ffmpeg -loglevel error -y -f x11grab -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$shot"
  fi
  "$send_key" "$title" Escape 60 || echo "no window to press Escape in"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill "$pid" 2>/dev/null
  wait "$pid"
  echo $? >"$name.status"
  echo "--- $name: status $(cat "$name.status")"
  lines "$name.out"
  cat "$name.err"
}

# The share of the screenshot's pixels that are not (nearly) black.
lit_share() {
  ffmpeg -loglevel error -i "$1" -f rawvideo -pix_fmt gray - |
    python3 -c 'import sys; d = sys.stdin.buffer.read(); print(sum(b > 24 for b in d) * 100 // max(len(d), 1))'
}

check_escape_end() {
  local name=$1
  [ "$(cat "$name.status")" -eq 0 ] || fail "$name: exit status $(cat "$name.status")"
  [ "$(lines "$name.out" | head -n 1)" = "Init demo ..." ] || fail "$name: the first line is not Init demo ..."
  [ "$(lines "$name.out" | tail -n 2 | tr '\n' '|')" = "ESC pressed...|Demo done...|" ] ||
    fail "$name: the last lines are not ESC pressed... and Demo done..."
}

case $mode in
show | viewer)
  cd "$package"
  mkdir -p "$shots"
  shot=$shots/demo-$mode.png
  if [ "$mode" = show ]; then
    run_and_escape "$work/demo" 6 "$shot" timeout 120 "$wine" demo.exe
  else
    [ -d "$arg" ] || fail "no scene directory $package/$arg"
    run_and_escape "$work/demo" 6 "$shot" timeout 120 "$wine" demo.exe "$arg"
  fi
  check_escape_end "$work/demo"
  share=$(lit_share "$shot")
  echo "screenshot $shot: $share% of the pixels lit"
  [ "$share" -ge 5 ] || fail "the screenshot after 6 s is black"
  ;;
nodata)
  cp "$package/demo.exe" "$work/"
  cd "$work"
  run_and_escape windows 5 "" timeout 120 "$wine" demo.exe
  SDL_AUDIODRIVER=dummy run_and_escape linux 3 "" timeout 120 "$arg"
  check_escape_end windows
  check_escape_end linux
  # Both got through the same first lines; how far each got before Escape depends on timing.
  lines windows.out | head -n -2 >windows.lines
  lines linux.out | head -n -2 >linux.lines
  n=$(wc -l <linux.lines)
  [ "$(wc -l <windows.lines)" -lt "$n" ] && n=$(wc -l <windows.lines)
  [ "$n" -ge 3 ] || fail "too few lines to compare"
  cmp -s <(head -n "$n" windows.lines) <(head -n "$n" linux.lines) ||
    fail "demo.exe and demo say different things without data/"
  echo "the same $n lines"
  ;;
*) fail "unknown mode $mode" ;;
esac
