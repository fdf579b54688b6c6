#!/usr/bin/env bash
# fps.sh [--size WxH] DATA SHOW_FPS... — the live show's frame rate per segment on Mesa's software
# renderer, in a window of WxH (default 1024x768, or DEMO_WINDOW) under an Xvfb screen of the
# same size, sound through SDL's dummy driver and vsync off. Each SHOW_FPS (the
# show_fps program of one build) plays the whole show REPEAT times (default 2), the programs
# taking turns, so that a machine shared with others slows them alike; prints every run and,
# per segment, each program's median frame rate and processor time per frame, and their ratios
# to the first program's.
# DEMO_MULTISAMPLE and SHOW_FPS_SEGMENTS (see show_fps.cpp) pass through.
set -euo pipefail
usage="usage: fps.sh [--size WxH] DATA SHOW_FPS..."
window=${DEMO_WINDOW:-1024x768}
if [ "${1:-}" = --size ]; then
  window=${2:?$usage}
  shift 2
fi
[[ $window =~ ^[0-9]+x[0-9]+$ ]] || { echo "fps.sh: $window is not a size WxH" >&2; exit 2; }
data=${1:?$usage}
shift
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
repeat=${REPEAT:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$(cd "$data" && pwd)" "$work/data"
programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done
for run in $(seq "$repeat"); do
  i=0
  for program in "${programs[@]}"; do
    i=$((i + 1))
    (cd "$work" && DEMO_WINDOW=$window DEMO_VSYNC=0 SDL_AUDIODRIVER=dummy \
      xvfb-run -a -s "-screen 0 ${window}x24 -nolisten tcp" "$program") \
      >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
    awk -F '\t' -v run="$run" -v p="$i" '$1 == "fps" { OFS = "\t"; print run, p, $2, $3, $4, $5, $6 }' \
      "$work/err.txt" | tee -a "$work/all.txt"
  done
done
echo "window $window"
# Columns of all.txt: run, program, segment, frames, seconds, fps, processor ms per frame.
awk -F '\t' -v programs=$# "$(cat "$(dirname "$0")/../median.awk")"'
  { if (!($3 in order)) { order[$3] = ++count; names[count] = $3 }
    m = ++n[$3, $2]; fps[$3, $2, m] = $6; cpu[$3, $2, m] = $7 }
  function med(values, s, p) { return median(values, s SUBSEP p, n[s, p]) }
  END {
    printf "%-10s", "median"; for (p = 1; p <= programs; p++) printf " %16s", "program " p
    for (p = 2; p <= programs; p++) printf " %14s", p " / 1"
    printf "\n%-10s", ""; for (p = 1; p <= programs; p++) printf " %6s %9s", "fps", "cpu ms/f"
    for (p = 2; p <= programs; p++) printf " %6s %7s", "fps", "cpu"
    printf "\n"
    for (i = 1; i <= count; i++) { s = names[i]; printf "%-10s", s
      for (p = 1; p <= programs; p++) printf " %6.1f %9.2f", med(fps, s, p), med(cpu, s, p)
      for (p = 2; p <= programs; p++)
        printf " %6.2f %7.2f", med(fps, s, p) / med(fps, s, 1), med(cpu, s, p) / med(cpu, s, 1)
      printf "\n" } }' "$work/all.txt"
