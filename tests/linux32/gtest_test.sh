#!/usr/bin/env bash
# gtest_test.sh LINUX32_BUILD PROGRAM — the 32-bit build's test program PROGRAM passes.
set -u
LINUX32_BUILD=$1 program=$2
. "$(dirname "$0")/run32.sh"
cd "$work" || fail "no scratch folder"
run32 "$build/bin/$program" --gtest_brief=1 || fail "the 32-bit $program failed"
