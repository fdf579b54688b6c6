#!/usr/bin/env bash
# fps.sh DATA SHOW_FPS... — the live show's frame rate per segment on Mesa's software renderer,
# in a 1024x768 window under Xvfb, sound through SDL's dummy driver. Each SHOW_FPS (the
# show_fps program of one build) plays the whole show REPEAT times (default 2), the programs
# taking turns, so that a machine shared with others slows them alike; prints every run and,
# per segment, each program's median and its ratio to the first program's.
# DEMO_WINDOW (default 1024x768) and DEMO_MULTISAMPLE pass through.
set -euo pipefail
data=${1:?usage: fps.sh DATA SHOW_FPS...}
shift
[ $# -gt 0 ] || { echo "usage: fps.sh DATA SHOW_FPS..." >&2; exit 2; }
repeat=${REPEAT:-2}
window=${DEMO_WINDOW:-1024x768}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$(cd "$data" && pwd)" "$work/data"
for run in $(seq "$repeat"); do
  i=0
  for program in "$@"; do
    i=$((i + 1))
    (cd "$work" && DEMO_WINDOW=$window SDL_AUDIODRIVER=dummy \
      xvfb-run -a -s "-screen 0 ${window}x24 -nolisten tcp" "$(realpath "$program")") \
      >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
    awk -F '\t' -v run="$run" -v p="$i" '$1 == "fps" { OFS = "\t"; print run, p, $2, $3, $4, $5 }' \
      "$work/err.txt" | tee -a "$work/all.txt"
  done
done
echo
# Columns of all.txt: run, program, segment, frames, seconds, fps.
awk -F '\t' -v programs=$# '
  { if (!($3 in order)) { order[$3] = ++count; names[count] = $3 }
    m = ++n[$3, $2]; v[$3, $2, m] = $6 }
  function median(s, p,   m, a, i, j, t) {
    m = n[s, p]; for (i = 1; i <= m; i++) a[i] = v[s, p, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2 }
  END {
    printf "%-10s", "median fps"; for (p = 1; p <= programs; p++) printf " %10s", "program " p
    if (programs > 1) printf "   ratio to program 1"
    printf "\n"
    for (i = 1; i <= count; i++) { s = names[i]; printf "%-10s", s
      for (p = 1; p <= programs; p++) printf " %10.1f", median(s, p)
      for (p = 2; p <= programs; p++) printf "   %.2f", median(s, p) / median(s, 1)
      printf "\n" } }' "$work/all.txt"
