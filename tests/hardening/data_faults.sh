#!/usr/bin/env bash
# data_faults.sh CAPTURE DATA [CASE...] — runs the show through capture over a copy of the content
# DATA with one fault each: a class of files gone, a song in the middle of the chain gone, a file
# cut to half its size or overwritten with random bytes. Each run must end with status 0, print
# the failure lines the fault calls for and go on to the closing segment. Without CASE names,
# every case runs.
set -u
capture=$1 data=$2
shift 2
# name | fault | capture range | lines expected on the console (";"-separated, each at least once)
cases=(
  "no_songs|rm *.xm|--fps 1|Error loading song"
  "no_pictures|rm *.jpg */*.jpg|--fps 1| tex : data/loading3.jpg; tex : data/versus/vs_back1.jpg; tex : data/scene2.3ds/planet_sky.jpg"
  "no_scenes|rm -r *.3ds|--fps 1|"
  "middle_song_missing|rm marb4.xm|--fps 1|Error loading song"
  "song_truncated|half marb2.xm|--fps 1|"
  "song_random|random marb3.xm|--fps 1|Error loading song"
  "picture_truncated|half loading3.jpg|--fps 2| tex : data/loading3.jpg"
  "picture_random|random think_marbloz.jpg|--fps 1| tex : data/think_marbloz.jpg"
  "scene_picture_random|random scene2.3ds/planet_sky.jpg|--fps 1| tex : data/scene2.3ds/planet_sky.jpg"
  "mesh_truncated|half scene2.3ds/core.definition|--fps 1|"
  "mesh_random|random tunnel.3ds/wall3.definition|--fps 1|"
  "sprite_random|random scene53.3ds/knock_left.definition|--fps 1|"
  "definition_truncated|half scene59.3ds/scene.definition|--fps 1|"
  "definition_random|random ile.3ds/scene.definition|--fps 1|"
  "track_truncated|half scene09.3ds/camera.position.track|--fps 1|"
  "track_random|random scene53.3ds/camera.target.track|--fps 1|"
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

# One case: its verdict ("ok ..." or "FAILED ..." with the console's tail) into $work/NAME.result.
run_case() {
  local name=$1 action=$2 range=$3 expected=$4 server=$5
  local run=$work/$name
  mkdir -p "$run"
  cp -r "$data" "$run/data"
  if ! (cd "$run/data" && fault ${action%% *} "$name" ${action#* }) >"$run/fault.txt" 2>&1; then
    echo "FAILED $name: $(cat "$run/fault.txt")" >"$work/$name.result"
    return
  fi
  local status=0
  # A server number of its own for each case (xvfb-run -a races when several start at once); the
  # capture then runs on it instead of starting an Xvfb itself.
  (cd "$run" && CAPTURE_UNDER_XVFB=1 xvfb-run -n "$server" -s '-screen 0 160x120x24 -nolisten tcp' \
    "$capture" frames $range --size 160x120) >"$run/out.txt" 2>"$run/err.txt" || status=$?
  local problems=() lines line
  [ "$status" -eq 0 ] || problems+=("exit status $status")
  IFS=';' read -ra lines <<<"$expected"
  for line in "${lines[@]}"; do
    [ -z "$line" ] || grep -qxF -- "$line" "$run/out.txt" || problems+=("no line \"$line\"")
  done
  # The show goes on past every failure to the end of its chain.
  if ! grep -q '^closing ' "$run/out.txt"; then
    problems+=("the show did not reach its closing segment")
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
  IFS='|' read -r name action range expected <<<"$entry"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF "$name"; then
    continue
  fi
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  run_case "$name" "$action" "$range" "$expected" $((300 + ${#names[@]})) &
done
wait

failed=0
for name in "${names[@]}"; do
  cat "$work/$name.result"
  grep -q '^ok ' "$work/$name.result" || failed=1
done
exit "$failed"
