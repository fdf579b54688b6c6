#!/usr/bin/env bash
# xmrender_test.sh LINUX32_BUILD XMRENDER XM_CORPUS_TOOL SHOW_DATA — the 32-bit xmrender renders
# the show's seven songs and every song of the corpus of real XM songs to the same WAV bytes as
# this build's xmrender. The corpus is fetched once into the 32-bit build and kept; a checkout
# without the corpus tool compares the show's songs alone.
set -u
LINUX32_BUILD=$1 xmrender=$2 corpus_tool=$3 data=$4
. "$(dirname "$0")/run32.sh"
songs=("$data"/*.xm)
[ ${#songs[@]} -eq 7 ] || fail "expected the show's 7 songs in $data, found ${#songs[@]}"
corpus=$build/corpus
if [ ! -f "$corpus/.complete" ] && [ -x "$corpus_tool" ]; then
  rm -rf "$corpus"
  "$corpus_tool" "$corpus" >/dev/null || fail "cannot fetch the XM corpus with $corpus_tool"
  touch "$corpus/.complete"
fi
if [ -f "$corpus/.complete" ]; then
  songs+=("$corpus"/*.xm)
else
  echo "no corpus tool at $corpus_tool: comparing the show's songs only"
fi
failed=0
for song in "${songs[@]}"; do
  name=$(basename "$song" .xm)
  "$xmrender" "$song" "$work/64.wav" >/dev/null || fail "xmrender failed on $name"
  run32 "$build/bin/xmrender" "$song" "$work/32.wav" >/dev/null ||
    fail "the 32-bit xmrender failed on $name"
  if cmp -s "$work/64.wav" "$work/32.wav"; then
    echo "same: $name ($(stat -c %s "$work/32.wav") bytes)"
  else
    echo "DIFFERENT: $name ($(cmp "$work/64.wav" "$work/32.wav" | head -n 1))"
    failed=1
  fi
done
[ $failed -eq 0 ] || fail "the 32-bit and the 64-bit xmrender disagree"
echo "${#songs[@]} songs the same"
