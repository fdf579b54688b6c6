#!/usr/bin/env bash
# twirlohost_test.sh LINUX32_BUILD TWIRLOHOST TWIRLO SHOW_DATA — the 32-bit host with the 32-bit
# plug-in writes the same frames as this build's host with this build's plug-in, over one of the
# show's pictures: one whole cycle of the effect.
set -u
LINUX32_BUILD=$1 host=$2 plugin=$3 data=$4
. "$(dirname "$0")/run32.sh"
picture=$data/loading3.jpg
[ -f "$picture" ] || fail "no picture $picture"
"$host" "$plugin" "$picture" "$work/64" --frames 95 >/dev/null || fail "twirlohost failed"
run32 "$build/bin/twirlohost" "$build/lib/twirlo.so" "$picture" "$work/32" --frames 95 \
  >/dev/null || fail "the 32-bit twirlohost failed"
[ "$(ls "$work/32" | wc -l)" -eq 95 ] || fail "the 32-bit host wrote $(ls "$work/32" | wc -l) frames"
# The same PNG writer over the same zlib gives the same bytes; should the two zlib packages ever
# drift apart, the pixels still have to agree.
pixels() { ffmpeg -loglevel error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum; }
for frame in "$work"/64/*.png; do
  other=$work/32/$(basename "$frame")
  cmp -s "$frame" "$other" || [ "$(pixels "$frame")" = "$(pixels "$other")" ] ||
    fail "$(basename "$frame") differs"
done
echo "95 frames the same"
