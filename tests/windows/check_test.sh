#!/usr/bin/env bash
# check_test.sh WINDOWS_BUILD CHECK — one of the Windows build's check programs of its platform
# layer (winmm_device_check: the WinMM looping device on Wine's silent wave device;
# thread_name_check: thread naming raises no exception) passes under Wine.
set -u
WINDOWS_BUILD=$1 name=$2
. "$(dirname "$0")/wine.sh"
ready_to_run
check=$tree/bin/$name.exe
[ -f "$check" ] || fail "no $check: run scripts/windows"
timeout 120 "$wine" "$check" >"$work/out.txt" 2>&1
status=$?
lines "$work/out.txt"
[ $status -eq 0 ] || fail "status $status"
