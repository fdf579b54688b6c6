#!/usr/bin/env bash
# escape_test.sh WEB_BUILD — Escape ends the page's show as it ends the desktop's: "ESC
# pressed..." and "Demo done..." are the console's last lines, after "Init demo ..." first, and
# the page then says the show is over.
set -u
WEB_BUILD=$1
. "$(dirname "$0")/web.sh"
here=$(cd "$(dirname "$0")" && pwd)
node --experimental-websocket "$here/page_test.mjs" console "$site" "$work/out.txt" 6 escape ||
  fail "the page did not end on Escape"
cat "$work/out.txt"
[ "$(head -n 1 "$work/out.txt")" = "Init demo ..." ] || fail "the first line is not Init demo ..."
[ "$(tail -n 3 "$work/out.txt" | head -n 2 | tr '\n' '|')" = "ESC pressed...|Demo done...|" ] ||
  fail "the last lines are not ESC pressed... and Demo done..."
grep -q "^page: The show is over" "$work/out.txt" || fail "the page does not say the show is over"
