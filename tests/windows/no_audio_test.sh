#!/usr/bin/env bash
# no_audio_test.sh WINDOWS_BUILD — with Wine's sound drivers switched off there is no wave device:
# demo.exe says "Error upon initialization" and exits non-zero, before opening any window (no
# display is given), and its advice is Windows' own (no SDL driver to name there).
set -u
WINDOWS_BUILD=$1
. "$(dirname "$0")/wine.sh"
cd "$package"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=d" \
  timeout 120 "$wine" demo.exe >"$work/out.txt" 2>"$work/err.txt"
status=$?
lines "$work/out.txt"
cat "$work/err.txt"
[ $status -ne 0 ] || fail "exit status 0"
[ "$(lines "$work/out.txt")" = "Error upon initialization" ] || fail "unexpected console"
grep -q "default playback device" "$work/err.txt" || fail "no advice on the playback device"
! grep -q SDL_AUDIODRIVER "$work/err.txt" || fail "the advice names SDL_AUDIODRIVER"
