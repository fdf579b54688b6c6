#!/usr/bin/env bash
# sound_test.sh WEB_BUILD LINUX_XMRENDER — the first seconds of sound the page plays (what its
# Web Audio device takes from the engine's ring) are the first song as xmrender renders it: the
# same samples from the song's first one on, give or take one step of the last bit.
set -u
WEB_BUILD=$1 xmrender=$2
. "$(dirname "$0")/web.sh"
here=$(cd "$(dirname "$0")" && pwd)
cd "$work"
# The loading segment plays 3 s of silence before the first song: 8 s holds 5 s of it.
node --experimental-websocket "$here/page_test.mjs" sound "$site" page.raw 8 ||
  fail "the page did not play its sound"
"$xmrender" "$web/data/marb1.xm" song.wav --seconds 10 >/dev/null || fail "xmrender failed"
python3 - page.raw song.wav <<'PY' || fail "the page's sound is not the song's"
import struct, sys
page = open(sys.argv[1], 'rb').read()
wav = open(sys.argv[2], 'rb').read()
song = wav[wav.index(b'data') + 8:]
def samples(b):
    return struct.unpack('<%dh' % (len(b) // 2), b[:len(b) // 2 * 2])
page, song = samples(page), samples(song)
# Both from their first sound; the page's silence before it depends on the load's timing.
def first_sound(s):
    return next(i for i, v in enumerate(s) if v != 0) // 2 * 2
page = page[first_sound(page):]
song = song[first_sound(song):]
n = min(len(page), len(song))
if n < 44100 * 2 * 3:
    sys.exit('only %.1f s of the song heard' % (n / 88200))
worst = max(abs(a - b) for a, b in zip(page[:n], song[:n]))
same = sum(a == b for a, b in zip(page[:n], song[:n]))
print('%.2f s compared: %d of %d samples equal, largest difference %d' % (n / 88200, same, n, worst))
sys.exit(0 if worst <= 1 else 1)
PY
