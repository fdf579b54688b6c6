#!/usr/bin/env bash
# prefix_test.sh WINDOWS_BUILD — makes the Wine prefix the other tests share (its first start
# takes a while) and the silent sound device's .asoundrc.
set -u
WINDOWS_BUILD=$1
. "$(dirname "$0")/wine.sh"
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
