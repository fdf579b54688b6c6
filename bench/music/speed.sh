#!/usr/bin/env bash
# speed.sh XMRENDER SONG.xm... — renders each song (to its end, at most 60 s; SECONDS_TO_RENDER=N) with
# xmrender, with openmpt123 --render --filter 2 and with xmp -i linear, one after the other,
# and prints each player's total CPU time (user + system) and xmrender's margin over the two.
# CPU time, not wall time: the figure holds on a machine that others share. Each render runs
# REPEAT times (default 10), as one is shorter than the clock's 10 ms steps.
set -euo pipefail
xmrender=${1:?usage: speed.sh XMRENDER SONG.xm...}
shift
[ $# -gt 0 ] || { echo "usage: speed.sh XMRENDER SONG.xm..." >&2; exit 2; }
secs=${SECONDS_TO_RENDER:-60}
repeat=${REPEAT:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu() { # cpu COMMAND... — runs it REPEAT times and prints its user + system seconds for one run
  /usr/bin/time -o "$work/time" -f '%U %S' bash -c \
    'for _ in $(seq "$0"); do "$@" >/dev/null 2>&1 || exit 1; done' "$repeat" "$@"
  awk -v n="$repeat" '{ printf "%.4f\n", ($1 + $2) / n }' "$work/time"
}
total_x=0 total_o=0 total_p=0
printf '%-40s %9s %9s %9s\n' song xmrender openmpt123 xmp
for song in "$@"; do
  cp "$song" "$work/song.xm"
  x=$(cpu "$xmrender" "$work/song.xm" "$work/x.wav" --seconds "$secs")
  o=$(cpu openmpt123 --quiet --render --samplerate 44100 --filter 2 --no-float --end-time "$secs" --force "$work/song.xm")
  p=$(cpu xmp --quiet -i linear -f 44100 -t "$secs" -o "$work/p.wav" "$work/song.xm")
  printf '%-40s %8.3fs %8.3fs %8.3fs\n' "$(basename "$song" .xm)" "$x" "$o" "$p"
  total_x=$(awk -v a="$total_x" -v b="$x" 'BEGIN { print a + b }')
  total_o=$(awk -v a="$total_o" -v b="$o" 'BEGIN { print a + b }')
  total_p=$(awk -v a="$total_p" -v b="$p" 'BEGIN { print a + b }')
done
awk -v x="$total_x" -v o="$total_o" -v p="$total_p" 'BEGIN {
  printf "%-40s %8.2fs %8.2fs %8.2fs\n", "total", x, o, p
  printf "xmrender is %.2fx faster than openmpt123 --filter 2 and %.2fx faster than xmp -i linear\n", o / x, p / x
}'
