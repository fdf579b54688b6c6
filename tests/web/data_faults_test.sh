#!/usr/bin/env bash
# data_faults_test.sh WEB_BUILD CAPTURE — a page whose data lacks the first show song and holds
# the title picture cut to half says what the desktop says over the same data (the show's own
# console lines, in the same order) and plays on into the next segment.
set -u
WEB_BUILD=$1 capture=$2
. "$(dirname "$0")/web.sh"
here=$(cd "$(dirname "$0")" && pwd)
cd "$work"
cp -r "$web/data" data
rm -f data/.complete data/marb1.xm
head -c "$(( $(stat -c %s data/texte_1.jpg) / 2 ))" "$web/data/texte_1.jpg" >data/texte_1.jpg
mkdir site
cp "$site"/{index.html,marbloz.js,marbloz.wasm} site/
python3 "$here/../../web/pack.py" data site/marbloz.data || fail "cannot pack the damaged data"
# Step 250 is in segment 2, past the damage.
node --experimental-websocket "$here/page_test.mjs" frames site web 5 250 ||
  fail "the page did not play on into segment 2"
"$capture" desktop --fps 5 --size 1024x768 --supersample 1 --to 51 --keep-going >capture.txt 2>/dev/null || fail "capture failed"
# Capture's own timeline lines, and the end it makes at --to, are not the show's.
grep -v -e ' first frame ' -e '^Demo done...$' capture.txt >desktop.txt
echo "--- desktop"; cat desktop.txt
echo "--- page"; cat web/console.txt
grep -q "Error loading song" desktop.txt || fail "the desktop said nothing of the missing song"
cmp -s desktop.txt web/console.txt || fail "the page and the desktop say different things"
