#!/usr/bin/env bash
# speed.sh DATA CAPTURE... — how fast capture makes a video: frames written a second, and the
# processor time of the capture and its ffmpeg per frame, over a stretch of each segment (SECONDS
# of show time from 2 s into it), at SIZE (default 1920x1080) and FPS (default 60), to an MP4.
# Each CAPTURE (the capture program of one build) runs every stretch REPEAT times (default 1),
# the programs taking turns, so that a machine shared with others slows them alike. Prints each
# run, then per stretch each program's median and the ratio of the others' to the first's, and
# the whole show's time estimated from the segments' lengths. Each stretch starts with --from:
# the time to reach it counts, as it does for a user.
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
for run in $(seq "$repeat"); do
  while IFS=$'\t' read -r name start length; do
    from=$(awk -v s="$start" 'BEGIN { print s + 2 }')
    to=$(awk -v f="$from" -v n="$seconds" 'BEGIN { print f + n }')
    i=0
    for program in "${programs[@]}"; do
      i=$((i + 1))
      rm -f "$work/v.mp4"
      (cd "$work" && /usr/bin/time -f "%e %U %S" -o "$work/time.txt" \
        "$program" v.mp4 --size "$size" --fps "$fps" --from "$from" --to "$to") \
        >/dev/null 2>"$work/err.txt" || { tr '\r' '\n' <"$work/err.txt" | tail -n 5 >&2; exit 1; }
      frames=$(tr '\r' '\n' <"$work/err.txt" | sed -n 's/^capture: \([0-9]*\) frames written.*/\1/p')
      read -r wall user system <"$work/time.txt"
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$i" "$name" "$length" "$frames" "$wall" \
        "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" | tee -a "$work/all.txt"
    done
  done <"$work/segments.txt"
done
echo
# Columns of all.txt: run, program, segment, its length, frames, wall s, processor s.
awk -F '\t' -v programs=$# -v fps="$fps" '
  { if (!($3 in order)) { order[$3] = ++count; names[count] = $3; length_[$3] = $4 }
    m = ++n[$3, $2]; rate[$3, $2, m] = $5 / $6; cpu[$3, $2, m] = 1000 * $7 / $5 }
  function median(values, s, p,   m, a, i, j, t) {
    m = n[s, p]; for (i = 1; i <= m; i++) a[i] = values[s, p, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2 }
  END {
    printf "%-10s", "median"; for (p = 1; p <= programs; p++) printf " %18s", "program " p
    for (p = 2; p <= programs; p++) printf " %15s", p " / 1"
    printf "\n%-10s", ""; for (p = 1; p <= programs; p++) printf " %8s %9s", "frames/s", "cpu ms/f"
    for (p = 2; p <= programs; p++) printf " %7s %7s", "rate", "cpu"
    printf "\n"
    for (i = 1; i <= count; i++) { s = names[i]; printf "%-10s", s
      for (p = 1; p <= programs; p++) {
        printf " %8.2f %9.1f", median(rate, s, p), median(cpu, s, p)
        whole[p] += length_[s] * fps / median(rate, s, p) }
      for (p = 2; p <= programs; p++)
        printf " %7.2f %7.2f", median(rate, s, p) / median(rate, s, 1), median(cpu, s, 1) / median(cpu, s, p)
      printf "\n" }
    printf "%-10s", "whole show"; for (p = 1; p <= programs; p++) printf " %15.1f min", whole[p] / 60
    printf "  (estimated from each segment'"'"'s length and rate)\n" }' "$work/all.txt"
