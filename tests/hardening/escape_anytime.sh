#!/usr/bin/env bash
# escape_anytime.sh DEMO SEND_KEY TIMELINE DATA RUNS LAST_SECOND LIMIT [PARALLEL] [SEED]
# Starts demo RUNS times over the content DATA, each under its own Xvfb with SDL's dummy audio,
# and presses Escape after a random time up to LAST_SECOND: the first time as soon as the window
# appears, then half of the times anywhere, half just around a segment change (its song and
# scene load, its first frame). Every run must print
# "ESC pressed..." then "Demo done..." as its last lines and exit 0 within LIMIT seconds of the
# key. PARALLEL runs go at once (default 1); SEED repeats a set of times.
set -u
demo=$1 send_key=$2 timeline=$3 data=$4 runs=$5 last=$6 limit=$7 parallel=${8:-1} seed=${9:-$$}
RANDOM=$seed
echo "seed $seed"
# Show times of the segment changes, where a segment loads its content and draws its first frame:
# the nominal starts from the show's table, rounded to the second.
mapfile -t changes < <("$timeline" | awk -F '\t' '{ printf "%d\n", $2 + 0.5 }')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

one_run() { # one_run INDEX DELAY
  local run=$work/run$1
  mkdir -p "$run"
  ln -s "$data" "$run/data"
  # A server number of its own: xvfb-run -a races when several start at once.
  xvfb-run -n $((200 + $1)) -s '-screen 0 640x480x24 -nolisten tcp' bash -c '
    cd "$1"
    SDL_AUDIODRIVER=dummy "$2" >out.txt 2>err.txt &
    pid=$!
    sleep "$4"
    "$3" "Linux does it better ;)" Escape 30
    sent=$(date +%s%N)
    wait $pid
    echo "status $?" >result.txt
    echo "latency $(( ($(date +%s%N) - sent) / 1000000 ))" >>result.txt
  ' _ "$run" "$demo" "$send_key" "$2" >"$run/xvfb.txt" 2>&1
}

delays=()
for ((i = 0; i < runs; i++)); do
  if ((i == 0)); then
    delays+=(0.000)
  elif ((i % 2 == 0)); then
    delays+=("$((RANDOM % (last * 1000) / 1000)).$(printf %03d $((RANDOM % 1000)))")
  else
    # Within half a second of a segment change that falls inside the range.
    local_changes=()
    for c in "${changes[@]}"; do ((c <= last)) && local_changes+=("$c"); done
    c=${local_changes[$((RANDOM % ${#local_changes[@]}))]}
    offset=$((RANDOM % 1000 - 500))
    ms=$((c * 1000 + offset))
    ((ms < 0)) && ms=0
    delays+=("$((ms / 1000)).$(printf %03d $((ms % 1000)))")
  fi
done

for ((i = 0; i < runs; i++)); do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  one_run "$i" "${delays[$i]}" &
done
wait

failed=0 worst=0
for ((i = 0; i < runs; i++)); do
  run=$work/run$i
  status=$(sed -n 's/^status //p' "$run/result.txt" 2>/dev/null)
  latency=$(sed -n 's/^latency //p' "$run/result.txt" 2>/dev/null)
  ending=$(tail -n 2 "$run/out.txt" 2>/dev/null | tr '\n' '|')
  problems=()
  [ "$status" = 0 ] || problems+=("exit status ${status:-none}")
  [ "$ending" = "ESC pressed...|Demo done...|" ] || problems+=("console ends \"$ending\"")
  [ -n "$latency" ] && [ "$latency" -le $((limit * 1000)) ] || problems+=("exit took ${latency:-?} ms")
  [ -n "$latency" ] && [ "$latency" -gt "$worst" ] && worst=$latency
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'ok     Escape at %7s s: exit 0 after %5s ms\n' "${delays[$i]}" "$latency"
  else
    printf 'FAILED Escape at %7s s: %s\n' "${delays[$i]}" "${problems[*]}"
    sed 's/^/    out: /' "$run/out.txt" 2>/dev/null | tail -n 8
    sed 's/^/    err: /' "$run/err.txt" "$run/xvfb.txt" 2>/dev/null | tail -n 8
    failed=1
  fi
done
echo "slowest exit after Escape: $worst ms"
exit "$failed"
