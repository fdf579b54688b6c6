#!/usr/bin/env bash
# no_audio_test.sh DEMO — with no usable sound device demo reports it, says how to play without
# one, and exits non-zero before any window exists (no display is given: touching one would fail
# differently).
set -u
err=$(mktemp)
trap 'rm -f "$err"' EXIT
out=$(env -u DISPLAY SDL_AUDIODRIVER=no-such-driver "$1" 2>"$err")
status=$?
echo "$out"; cat "$err"
[ "$status" -ne 0 ] || { echo "FAILED: exit status 0"; exit 1; }
[ "$out" = "Error upon initialization" ] || { echo "FAILED: unexpected console"; exit 1; }
# The line after it says how to play anyway.
grep -q 'SDL_AUDIODRIVER=dummy' "$err" && grep -q 'without a display' "$err" ||
    { echo "FAILED: no hint at the dummy driver and the video"; exit 1; }
! grep -qi glut "$err" || { echo "FAILED: a window was attempted"; exit 1; }
