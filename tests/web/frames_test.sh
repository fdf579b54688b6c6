#!/usr/bin/env bash
# frames_test.sh WEB_BUILD CAPTURE — the page started with ?autostart, its clock stepped as
# capture steps it, shows at one moment in each segment the scene the desktop's capture shows at
# the same step (within the bounds compare_frames.py checks).
set -u
WEB_BUILD=$1 capture=$2
. "$(dirname "$0")/web.sh"
here=$(cd "$(dirname "$0")" && pwd)
fps=5
# Loading, then one step inside each of the seven segments (about 20, 50, 80, 104, 120, 150
# and 170 s of show).
steps=8,100,250,400,520,600,750,850
cd "$work"
ln -s "$web/data" data
"$capture" desktop --fps $fps --size 1024x768 --supersample 1 --to 171 >capture.txt 2>&1 ||
  { cat capture.txt; fail "capture failed"; }
node --experimental-websocket "$here/page_test.mjs" frames "$site" web $fps $steps ||
  fail "the page did not give its frames"
# SwiftShader and Mesa differ in the last bits of interpolation and filtering (means of 0.02 to
# 0.3 of 255 here) and along some polygon edges (0.02% of the pixels); a wrong light or texture
# gives means above 10.
python3 "$here/compare_frames.py" web desktop 1 0.005 || fail "the page's frames differ from capture's"
