#!/usr/bin/env bash
# xmrender_test.sh WINDOWS_BUILD LINUX_XMRENDER XM_CORPUS_TOOL — the seven show songs and three
# songs written by people render to the same WAV bytes with xmrender.exe under Wine as with the
# Linux xmrender.
set -u
WINDOWS_BUILD=$1 linux=$2 corpus_tool=$3
. "$(dirname "$0")/wine.sh"
# The corpus is fetched once and kept beside the Windows build.
corpus=$win/corpus
if [ ! -f "$corpus/.complete" ]; then
  rm -rf "$corpus"
  "$corpus_tool" "$corpus" >/dev/null || fail "cannot fetch the XM corpus with $corpus_tool"
  touch "$corpus/.complete"
fi
songs=("$package"/data/*.xm "$corpus"/ballz_finalman-quickie.xm "$corpus"/sfx_flobopuyo_game1.xm
       "$corpus"/vodovod_flow.xm)
[ ${#songs[@]} -eq 10 ] || fail "expected 10 songs, found ${#songs[@]}"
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
