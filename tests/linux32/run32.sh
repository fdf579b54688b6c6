# Sourced by the 32-bit tests: run32 PROGRAM ARGS... runs a 32-bit x86 program natively where
# the kernel runs such code, under Debian's qemu-i386 where it does not; the test is skipped
# (exit status 77, one line) where neither can. LINUX32_BUILD is the 32-bit build folder.
build=${LINUX32_BUILD:?LINUX32_BUILD is not set}
fail() { echo "FAILED: $*"; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
[ -x "$build/bin/xmrender" ] || fail "no 32-bit build in $build: run scripts/linux32 first"
if "$(dirname "${BASH_SOURCE[0]}")/../windows/x86_32_probe.sh"; then
  run32() { "$@"; }
elif command -v qemu-i386 >/dev/null; then
  run32() { qemu-i386 "$@"; }
else
  skip "the kernel runs no 32-bit x86 code and there is no qemu-i386 (Debian's qemu-user)"
fi
# The build is what it should be: ELF class 32, machine 3 (i386).
[ "$(od -An -tu1 -j4 -N1 "$build/bin/xmrender" | tr -d ' ')" = 1 ] &&
  [ "$(od -An -tu2 -j18 -N2 "$build/bin/xmrender" | tr -d ' ')" = 3 ] ||
  fail "$build/bin/xmrender is not a 32-bit x86 program"
# A scratch folder, gone when the test ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
