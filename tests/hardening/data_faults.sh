#!/usr/bin/env bash
# data_faults.sh CAPTURE TIMELINE DATA [CASE...] — runs the show through capture over a copy of
# the content DATA with one fault each: a class of files gone, a song in the middle of the chain
# gone, a file cut to half its size or overwritten with random bytes. Each run (capture
# --keep-going: the show's own behaviour, which a capture otherwise refuses to call a good video)
# must end with status 0, print the failure lines the fault calls for and go on into the segment
# after the last one the damage touches (its enter step, and the leave step before it, have
# run); the run stops there. Without CASE names, every case runs.
set -u
capture=$1 timeline=$2 data=$3
shift 3
# name | fault | frames a second | segment the show must reach | lines expected on the console
# (";"-separated, each at least once)
cases=(
  "no_songs|rm *.xm|1|closing|Error loading song"
  "no_pictures|rm *.jpg */*.jpg|1|closing| tex : data/loading3.jpg; tex : data/versus/vs_back1.jpg; tex : data/scene2.3ds/planet_sky.jpg"
  "no_scenes|rm -r *.3ds|1|closing|"
  "middle_song_missing|rm marb4.xm|1|segment 5|Error loading song"
  "song_truncated|half marb2.xm|1|segment 3|"
  "song_random|random marb3.xm|1|segment 4|Error loading song"
  "picture_truncated|half loading3.jpg|2|segment 1| tex : data/loading3.jpg"
  "picture_random|random think_marbloz.jpg|1|segment 3| tex : data/think_marbloz.jpg"
  "scene_picture_random|random scene2.3ds/planet_sky.jpg|1|segment 3| tex : data/scene2.3ds/planet_sky.jpg"
  "mesh_truncated|half scene2.3ds/core.definition|1|segment 3|"
  "mesh_random|random tunnel.3ds/wall3.definition|1|segment 4|"
  "sprite_random|random scene53.3ds/knock_left.definition|1|segment 7|"
  "definition_truncated|half scene59.3ds/scene.definition|1|segment 6|"
  "definition_random|random ile.3ds/scene.definition|1|closing|"
  "track_truncated|half scene09.3ds/camera.position.track|1|segment 2|"
  "track_random|random scene53.3ds/camera.target.track|1|segment 7|"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Applies one fault inside the copied content. Random bytes are seeded by the case name, so a
# failing case repeats.
fault() {
  local verb=$1 name=$2
  shift 2
  local files=() f
  for f in $*; do [ -e "$f" ] && files+=("$f"); done
  [ ${#files[@]} -gt 0 ] || { echo "no file matches $*"; return 1; }
  for f in "${files[@]}"; do
    case $verb in
      rm) rm -r "$f" ;;
      half) truncate -s $(($(stat -c %s "$f") / 2)) "$f" ;;
      random) python3 -c 'import random, sys
r = random.Random(sys.argv[2])
open(sys.argv[1], "wb").write(r.randbytes(int(sys.argv[3])))' "$f" "$name" "$(stat -c %s "$f")" ;;
    esac
  done
}

# The show time a second into a segment, from the show's table; empty for the closing segment,
# which the capture reaches only by playing the show to its end.
reach_time() {
  [ "$1" = closing ] && return
  "$timeline" | awk -F '\t' -v name="$1" '$1 == name { print $2 + 1 }'
}

# One case: its verdict ("ok ..." or "FAILED ..." with the console's tail) into $work/NAME.result.
run_case() {
  local name=$1 action=$2 fps=$3 reach=$4 expected=$5
  local run=$work/$name
  mkdir -p "$run"
  cp -r "$data" "$run/data"
  if ! (cd "$run/data" && fault ${action%% *} "$name" ${action#* }) >"$run/fault.txt" 2>&1; then
    echo "FAILED $name: $(cat "$run/fault.txt")" >"$work/$name.result"
    return
  fi
  local range="--fps $fps" to
  to=$(reach_time "$reach")
  [ -z "$to" ] || range+=" --to $to"
  local status=0
  # Each capture starts an Xvfb of its own on a free display.
  (cd "$run" && "$capture" frames $range --size 160x120 --keep-going) >"$run/out.txt" \
    2>"$run/err.txt" || status=$?
  local problems=() lines line
  [ "$status" -eq 0 ] || problems+=("exit status $status")
  IFS=';' read -ra lines <<<"$expected"
  for line in "${lines[@]}"; do
    [ -z "$line" ] || grep -qxF -- "$line" "$run/out.txt" || problems+=("no line \"$line\"")
  done
  # The show goes on past the failure, into the segments after it.
  if ! grep -q "^$reach " "$run/out.txt"; then
    problems+=("the show did not reach $reach")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok     $name ($action, $range)" >"$work/$name.result"
  else
    {
      echo "FAILED $name ($action, $range): ${problems[*]}"
      sed 's/^/    out: /' "$run/out.txt" | tail -n 30
      tr '\r' '\n' <"$run/err.txt" | grep -v '^\[' | sed 's/^/    err: /' | tail -n 30
    } >"$work/$name.result"
  fi
  rm -rf "$run"
}

# The cases run side by side, as many at once as the machine has cores.
parallel=$(nproc)
names=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name action fps reach expected <<<"$entry"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF "$name"; then
    continue
  fi
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  run_case "$name" "$action" "$fps" "$reach" "$expected" &
done
wait

failed=0
for name in "${names[@]}"; do
  cat "$work/$name.result"
  grep -q '^ok ' "$work/$name.result" || failed=1
done
exit "$failed"
