#!/usr/bin/env bash
# device_test.sh WINDOWS_BUILD — the WinMM looping device on Wine's silent wave device.
set -u
WINDOWS_BUILD=$1
. "$(dirname "$0")/wine.sh"
check=$tree/bin/winmm_device_check.exe
[ -f "$check" ] || fail "no $check: run scripts/windows"
timeout 120 "$wine" "$check" >"$work/out.txt" 2>&1
status=$?
lines "$work/out.txt"
[ $status -eq 0 ] || fail "status $status"
