#!/usr/bin/env bash
# xmrender_test.sh WEB_BUILD LINUX_XMRENDER XM_CORPUS_TOOL — the seven show songs and three songs
# written by people render to the same WAV bytes with xmrender.js under node as with the Linux
# xmrender.
set -u
WEB_BUILD=$1 linux=$2 corpus_tool=$3
. "$(dirname "$0")/web.sh"
songs=("$web"/data/*.xm)
[ ${#songs[@]} -eq 7 ] || fail "expected the show's 7 songs, found ${#songs[@]}"
# The corpus is fetched once and kept beside the web build. A checkout without the corpus tool
# beside it (cmake -DXM_CORPUS_TOOL=... names another) compares the show's songs alone.
corpus=$web/corpus
if [ ! -f "$corpus/.complete" ] && [ -x "$corpus_tool" ]; then
  rm -rf "$corpus"
  "$corpus_tool" "$corpus" >/dev/null || fail "cannot fetch the XM corpus with $corpus_tool"
  touch "$corpus/.complete"
fi
if [ -f "$corpus/.complete" ]; then
  songs+=("$corpus"/ballz_finalman-quickie.xm "$corpus"/sfx_flobopuyo_game1.xm
          "$corpus"/vodovod_flow.xm)
else
  echo "no corpus tool at $corpus_tool: comparing the show's songs only"
fi
cd "$work"
failed=0
for song in "${songs[@]}"; do
  [ -f "$song" ] || fail "missing $song"
  name=$(basename "$song" .xm)
  "$linux" "$song" linux.wav >/dev/null || fail "Linux xmrender failed on $name"
  node "$bin/xmrender.js" "$song" web.wav >/dev/null || fail "xmrender.js failed on $name"
  if cmp -s linux.wav web.wav; then
    echo "same: $name"
  else
    echo "DIFFERENT: $name ($(cmp linux.wav web.wav | head -n 1))"
    failed=1
  fi
done
[ $failed -eq 0 ] || fail "xmrender.js and xmrender disagree"
