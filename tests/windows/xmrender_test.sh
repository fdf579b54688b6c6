#!/usr/bin/env bash
# xmrender_test.sh WINDOWS_BUILD LINUX_XMRENDER XM_CORPUS_TOOL — the seven show songs and three
# songs written by people render to the same WAV bytes with xmrender.exe under Wine as with the
# Linux xmrender.
set -u
WINDOWS_BUILD=$1 linux=$2 corpus_tool=$3
. "$(dirname "$0")/wine.sh"
ready_to_run
songs=("$package"/data/*.xm)
[ ${#songs[@]} -eq 7 ] || fail "expected the show's 7 songs, found ${#songs[@]}"
# The corpus is fetched once and kept beside the Windows build. A checkout without the corpus
# tool beside it (cmake -DXM_CORPUS_TOOL=... names another) compares the show's songs alone.
corpus=$win/corpus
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
  cp "$song" in.xm
  "$linux" in.xm "linux.wav" >/dev/null || fail "Linux xmrender failed on $name"
  timeout 120 "$wine" "$package/xmrender.exe" in.xm windows.wav >/dev/null ||
    fail "xmrender.exe failed on $name"
  if cmp -s linux.wav windows.wav; then
    echo "same: $name"
  else
    echo "DIFFERENT: $name ($(cmp linux.wav windows.wav | head -n 1))"
    failed=1
  fi
done
[ $failed -eq 0 ] || fail "xmrender.exe and xmrender disagree"
