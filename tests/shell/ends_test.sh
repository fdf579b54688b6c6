#!/usr/bin/env bash
# ends_test.sh CAPTURE DATA — the two ways out that come with time: the end of the show and the
# end of the viewer's twenty minutes. Each runs offline (capture steps the clock, one small
# frame a second) and must end with status 0 and "Demo done..." printed once, last.
set -u
capture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$2" data
mkdir empty.3ds
printf 'scene of nothing\n0 0 0\n' >empty.3ds/scene.definition
fail() { echo "FAILED: $*"; exit 1; }
check() { # NAME OUT STATUS LAST_SEGMENT
    cat "$2"
    [ "$3" -eq 0 ] || fail "$1: exit status $3"
    [ "$(head -n 1 "$2")" = "Init demo ..." ] || fail "$1: the first line is not Init demo ..."
    [ "$(grep -cxF "Demo done..." "$2")" -eq 1 ] || fail "$1: Demo done... not printed once"
    [ "$(tail -n 1 "$2")" = "Demo done..." ] || fail "$1: the last line is not Demo done..."
    tail -n 2 "$2" | head -n 1 | grep -q "^closing " || fail "$1: it did not end in the closing segment"
}
SDL_AUDIODRIVER=dummy "$capture" show --fps 1 --size 64x48 --supersample 1 >show.txt 2>/dev/null
check "end of the show" show.txt $? closing
SDL_AUDIODRIVER=dummy "$capture" viewer --fps 1 --size 64x48 --supersample 1 --from 1199 --scene empty.3ds \
    >viewer.txt 2>/dev/null
check "end of the viewer" viewer.txt $? closing
exit 0
