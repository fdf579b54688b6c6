# Sourced by the Windows tests: Wine with a prefix and a HOME of its own inside the Windows build
# (WINDOWS_BUILD, made by scripts/windows). HOME holds an .asoundrc whose default PCM is ALSA's
# null plugin, so Wine has one silent wave device that plays at the real rate.
# WINDOWS_ARCH (x86_64 or i686, default x86_64) picks the build: the 32-bit programs run in a
# 32-bit prefix of their own, under 32-bit Wine (see need_x86_32).
win=${WINDOWS_BUILD:?WINDOWS_BUILD is not set}
arch=${WINDOWS_ARCH:-x86_64}
case $arch in
  x86_64)
    package=$win/marbloz-windows tree=$win/cmake shots=$win
    export WINEPREFIX=$win/wineprefix
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64) ;;
  i686)
    package=$win/marbloz-windows-32bit tree=$win/i686/cmake shots=$win/i686
    export WINEPREFIX=$win/wineprefix32 WINEARCH=win32
    wine=/usr/lib/wine/wine ;;
  *) echo "FAILED: unknown WINDOWS_ARCH $arch"; exit 1 ;;
esac
objdump=$arch-w64-mingw32-objdump
export HOME=$win/home WINEDEBUG=-all
# No installers for Wine's .NET and HTML engines: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
unset DISPLAY
fail() { echo "FAILED: $*"; exit 1; }
# ctest's SKIP_RETURN_CODE for the 32-bit runs.
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$arch" = i686 ] || [ -x "$wine" ] || fail "no wine64 (scripts/packages-test lists it)"
[ -f "$package/demo.exe" ] || fail "no Windows package in $win: run scripts/windows first"
# Each test has Wine to itself: a wineserver left from another test keeps that test's desktop,
# tied to its display (or to none), and new windows would fail to open on it.
end_wine() { "$wineserver" -k 2>/dev/null; timeout 30 "$wineserver" -w 2>/dev/null; }
end_wine
# A scratch folder inside the build, gone when the test ends.
work=$(mktemp -d "$win/test.XXXXXX")
trap 'end_wine; rm -rf "$work"' EXIT
# Lines a Windows program printed, without the carriage returns of its text-mode console.
lines() { tr -d '\r' <"$1"; }

# Makes the prefix (its first start takes a while) and the silent sound device's .asoundrc.
make_prefix() {
  mkdir -p "$HOME"
  echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    # On a display: the first window of a new prefix fails while Wine sets up its X11 side.
    timeout 300 xvfb-run -a -s '-screen 0 1024x768x24' "$wine" wineboot --init ||
      fail "wineboot did not finish"
  fi
  # Anything still being written to the prefix is written before the tests start.
  timeout 60 "$wineserver" -w || fail "wineserver did not finish"
  [ -f "$WINEPREFIX/system.reg" ] || fail "no prefix in $WINEPREFIX"
}

# The 32-bit runs: skipped, in one line, where this machine cannot run them; ./test installs no
# 32-bit Wine (scripts/windows --check-x86 does, on request). Makes their prefix on first use.
need_x86_32() {
  "$(dirname "${BASH_SOURCE[0]}")/x86_32_probe.sh" ||
    skip "this machine's kernel runs no 32-bit x86 code, so the 32-bit programs cannot run here"
  [ -x "$wine" ] || skip "no 32-bit Wine here ($wine): scripts/windows --check-x86 installs it and runs these"
  make_prefix
}

# Called by the tests that start the programs: the 32-bit ones first see whether they can.
ready_to_run() {
  [ "$arch" = x86_64 ] || need_x86_32
}
