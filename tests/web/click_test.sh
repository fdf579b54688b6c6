#!/usr/bin/env bash
# click_test.sh WEB_BUILD — a page opened without ?autostart, in a browser that starts sound only
# on a user's gesture (as browsers do by default), draws and plays nothing until a click, then
# starts the show and its sound.
set -u
WEB_BUILD=$1
. "$(dirname "$0")/web.sh"
here=$(cd "$(dirname "$0")" && pwd)
node --experimental-websocket "$here/page_test.mjs" click "$site" "$work/out.txt" 2 ||
  fail "the show or its sound did not start on the click"
cat "$work/out.txt"
grep -qx "before: frames 0, sound 0" "$work/out.txt" || fail "the page started before the click"
grep -qE "^after: frames [1-9][0-9]*, sound [1-9][0-9]*$" "$work/out.txt" ||
  fail "no frames or no sound after the click"
