# Sourced by the Windows tests: Wine with a prefix and a HOME of its own inside the Windows build
# (WINDOWS_BUILD, made by scripts/windows). HOME holds an .asoundrc whose default PCM is ALSA's
# null plugin, so Wine has one silent wave device that plays at the real rate.
win=${WINDOWS_BUILD:?WINDOWS_BUILD is not set}
package=$win/marbloz-windows
export WINEPREFIX=$win/wineprefix HOME=$win/home WINEDEBUG=-all
# No installers for Wine's .NET and HTML engines: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
unset DISPLAY
fail() { echo "FAILED: $*"; exit 1; }
[ -x "$wine" ] || fail "no wine64 (scripts/packages-test lists it)"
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
