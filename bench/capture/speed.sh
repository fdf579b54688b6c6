#!/usr/bin/env bash
# speed.sh DATA CAPTURE... — how fast capture makes a video: frames written a second, and the
# processor time of the capture and its ffmpeg per frame, over a stretch of each segment (SECONDS
# of show time from 2 s into it), at SIZE (default 1920x1080) and FPS (default 60), to an MP4 at
# the release's bit rates. Each stretch is captured twice, a tenth of a second of it and the whole
# of it: the figures are the difference, so that starting up, and reaching the stretch with
# --from, do not count against its frames. Each CAPTURE (the capture program of one build) runs
# every stretch REPEAT times (default 1), the programs taking turns, so that a machine shared with
# others slows them alike. Prints each run, then per stretch each program's median and the ratio
# of the others' to the first's, and the whole show's time estimated from the segments' lengths
# and the start-up's time.
set -euo pipefail
data=${1:?usage: speed.sh DATA CAPTURE...}
shift
[ $# -gt 0 ] || { echo "usage: speed.sh DATA CAPTURE..." >&2; exit 2; }
size=${SIZE:-1920x1080} fps=${FPS:-60} seconds=${SECONDS_EACH:-2} repeat=${REPEAT:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$(cd "$data" && pwd)" "$work/data"
programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done
timeline=$(dirname "${programs[0]}")/timeline
# Segment name, start and length from the show's table (the closing segment has none).
"$timeline" | awk -F '\t' '$3 > 0 { print $1 "\t" $2 "\t" $3 }' >"$work/segments.txt"
# capture PROGRAM FROM TO: "frames wall processor" of one run.
capture() {
  rm -f "$work/v.mp4"
  (cd "$work" && /usr/bin/time -f "%e %U %S" -o "$work/time.txt" \
    "$1" v.mp4 --size "$size" --fps "$fps" --from "$2" --to "$3" --bitrates 12000,384) \
    >/dev/null 2>"$work/err.txt" || { tr '\r' '\n' <"$work/err.txt" | tail -n 5 >&2; exit 1; }
  local frames wall user system
  frames=$(tr '\r' '\n' <"$work/err.txt" | sed -n 's/^capture: \([0-9]*\) frames written.*/\1/p')
  read -r wall user system <"$work/time.txt"
  echo "$frames $wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')"
}
for run in $(seq "$repeat"); do
  while IFS=$'\t' read -r name start length; do
    from=$(awk -v s="$start" 'BEGIN { print s + 2 }')
    i=0
    for program in "${programs[@]}"; do
      i=$((i + 1))
      short=$(capture "$program" "$from" "$(awk -v f="$from" 'BEGIN { print f + 0.1 }')") || exit 1
      long=$(capture "$program" "$from" "$(awk -v f="$from" -v n="$seconds" 'BEGIN { print f + n }')") ||
        exit 1
      read -r f0 w0 c0 <<<"$short"
      read -r f1 w1 c1 <<<"$long"
      # run, program, segment, its length, frames, wall s, processor s, the short run's wall s
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$i" "$name" "$length" $((f1 - f0)) \
        "$(awk -v a="$w1" -v b="$w0" 'BEGIN { print a - b }')" \
        "$(awk -v a="$c1" -v b="$c0" 'BEGIN { print a - b }')" "$w0" | tee -a "$work/all.txt"
    done
  done <"$work/segments.txt"
done
echo
awk -F '\t' -v programs=$# -v fps="$fps" "$(cat "$(dirname "$0")/../median.awk")"'
  { if (!($3 in order)) { order[$3] = ++count; names[count] = $3; length_[$3] = $4 }
    m = ++n[$3, $2]; rate[$3, $2, m] = $5 / $6; cpu[$3, $2, m] = 1000 * $7 / $5
    if (count == 1) { k = ++starts[$2]; start[$2, k] = $8 } }
  function med(values, s, p) { return median(values, s SUBSEP p, n[s, p]) }
  END {
    printf "%-10s", "median"; for (p = 1; p <= programs; p++) printf " %18s", "program " p
    for (p = 2; p <= programs; p++) printf " %15s", p " / 1"
    printf "\n%-10s", ""; for (p = 1; p <= programs; p++) printf " %8s %9s", "frames/s", "cpu ms/f"
    for (p = 2; p <= programs; p++) printf " %7s %7s", "rate", "cpu"
    printf "\n"
    for (p = 1; p <= programs; p++) whole[p] = median(start, p, starts[p])
    for (i = 1; i <= count; i++) { s = names[i]; printf "%-10s", s
      for (p = 1; p <= programs; p++) {
        printf " %8.2f %9.1f", med(rate, s, p), med(cpu, s, p)
        whole[p] += length_[s] * fps / med(rate, s, p) }
      for (p = 2; p <= programs; p++)
        printf " %7.2f %7.2f", med(rate, s, p) / med(rate, s, 1), med(cpu, s, 1) / med(cpu, s, p)
      printf "\n" }
    printf "%-10s", "whole show"; for (p = 1; p <= programs; p++) printf " %15.1f min", whole[p] / 60
    printf "  (estimated from the start-up and each segment'"'"'s length and rate)\n" }' "$work/all.txt"
