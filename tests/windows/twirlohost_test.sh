#!/usr/bin/env bash
# twirlohost_test.sh WINDOWS_BUILD LINUX_TWIRLOHOST LINUX_TWIRLO — twirlohost.exe with twirlo.dll
# under Wine writes the same frames as the Linux host with twirlo.so, over one of the show's
# pictures; and says which plug-in it could not load.
set -u
WINDOWS_BUILD=$1 host=$2 plugin=$3
. "$(dirname "$0")/wine.sh"
ready_to_run
cd "$work"
cp "$package/data/loading3.jpg" picture.jpg
cp "$package/twirlo.dll" "$package/twirlohost.exe" .
"$host" "$plugin" picture.jpg linux --frames 95 >/dev/null || fail "Linux twirlohost failed"
# A bare name: the host must take it as a file here, not search the system's folders.
timeout 120 "$wine" twirlohost.exe twirlo.dll picture.jpg windows --frames 95 >/dev/null ||
  fail "twirlohost.exe failed"
[ "$(ls windows | wc -l)" -eq 95 ] || fail "twirlohost.exe wrote $(ls windows | wc -l) frames"
# The same PNG writer over the same zlib gives the same bytes; should the two zlib packages ever
# drift apart, the pixels still have to agree.
pixels() { ffmpeg -loglevel error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum; }
for frame in linux/*.png; do
  other=windows/$(basename "$frame")
  cmp -s "$frame" "$other" || [ "$(pixels "$frame")" = "$(pixels "$other")" ] ||
    fail "$(basename "$frame") differs"
done
echo "95 frames the same"

timeout 60 "$wine" twirlohost.exe no-such.dll picture.jpg out >out.txt 2>&1
status=$?
cat out.txt
[ $status -ne 0 ] || fail "a missing plug-in gave status 0"
grep -q "cannot load plug-in no-such.dll" out.txt || fail "no message about the missing plug-in"
