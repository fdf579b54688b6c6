#!/bin/sh
# review.sh [BUILD] [OUT] — writes the seven songs into OUT (default build/songs-review), renders
# each through the engine (xmrender) for its segment's length, draws a spectrogram of each
# (sox) and prints the summary table. BUILD is the build folder (default build).
set -eu
build=${1:-build}
out=${2:-$build/songs-review}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
"$build/bin/makedata" "$out" --only songs
# Each song rendered for the length of the segment that plays it, as the show's table says.
"$build/bin/timeline" >"$out/timeline.txt"
i=1
for seconds in $(awk -F '\t' '$4 != "-" { print $3 }' "$out/timeline.txt"); do
    "$build/bin/xmrender" "$out/marb$i.xm" "$out/marb$i.wav" --seconds "$seconds" --loop >/dev/null
    if command -v sox >/dev/null; then
        sox "$out/marb$i.wav" -n remix - spectrogram -x 1200 -y 300 -z 80 \
            -t "marb$i.xm through xmrender" -o "$out/marb$i.png"
    fi
    i=$((i + 1))
done
/usr/bin/python3 "$here/review.py" "$out"
