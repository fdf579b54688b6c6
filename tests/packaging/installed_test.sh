#!/usr/bin/env bash
# installed_test.sh DEB VERSION SEND_KEY — the package unpacked into a scratch root (dpkg -x) and
# its commands run from a working directory of their own, as a user runs them after installing:
# every program says its version; the show and the scene viewer (on a directory named relative
# to the working directory) show a picture under Xvfb and end through Escape; the capture, the
# song renderer and the plug-in host write where they are told, relative to that directory.
set -u
if [ -z "${PACKAGE_TEST_XVFB:-}" ]; then
  PACKAGE_TEST_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
deb=$(realpath "$1") version=$2 send_key=$(realpath "$3")
fail() { echo "FAILED: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root home=$scratch/home
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
mkdir -p "$home"
cd "$home"
export SDL_AUDIODRIVER=dummy
bin=$root/usr/bin

for program in marbloz marbloz-capture marbloz-xmrender marbloz-twirlohost; do
  said=$("$bin/$program" --version) || fail "$program --version failed"
  [[ $said == *"(marbloz) $version" ]] || fail "$program --version says '$said'"
done
echo "each program says version $version"

# Starts COMMAND... with its console in $1.out, waits SECONDS after its first line, takes a
# screenshot into $1.png, presses Escape and checks that it ends as the show does.
show_and_escape() {
  local name=$1 seconds=$2
  shift 2
  timeout 120 "$@" >"$name.out" 2>"$name.err" &
  local pid=$!
  for _ in $(seq 600); do
    [ -s "$name.out" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$seconds"
  ffmpeg -loglevel error -y -f x11grab -video_size 1024x768 -i "$DISPLAY" -frames:v 1 "$name.png"
  "$send_key" "Linux does it better ;)" Escape 60 >/dev/null || echo "no window to press Escape in"
  wait "$pid"
  local status=$?
  cat "$name.out" "$name.err"
  [ $status -eq 0 ] || fail "$name: exit status $status"
  [ "$(tail -n 1 "$name.out")" = "Demo done..." ] || fail "$name: the last line is not Demo done..."
  grep -q "^ tex : " "$name.out" && fail "$name: a picture was not found"
  local lit
  lit=$(ffmpeg -loglevel error -i "$name.png" -f rawvideo -pix_fmt gray - |
    python3 -c 'import sys; d = sys.stdin.buffer.read(); print(sum(b > 24 for b in d) * 100 // max(len(d), 1))')
  echo "$name: $lit% of the screenshot's pixels lit"
  [ "$lit" -ge 5 ] || fail "$name: the screen is black"
}

show_and_escape show 6 "$bin/marbloz"
# A scene directory of the user's own, named relative to the working directory.
cp -r "$root/usr/share/marbloz/data/ile.3ds" my-island
show_and_escape viewer 4 "$bin/marbloz" my-island
"$bin/marbloz" no-such-scene >none.out 2>&1 && fail "a missing scene directory gave status 0"
grep -qF "$home/no-such-scene" none.out || fail "the viewer's error does not name $home/no-such-scene"

"$bin/marbloz-capture" shots --size 64x48 --fps 5 --to 1 >/dev/null 2>capture.err ||
  { cat capture.err; fail "marbloz-capture failed"; }
[ -s shots/frame_000004.png ] && [ -s shots/soundtrack.wav ] ||
  fail "marbloz-capture wrote no frames and soundtrack into shots/"
"$bin/marbloz-xmrender" "$root/usr/share/marbloz/data/marb1.xm" song.wav --seconds 1 >/dev/null ||
  fail "marbloz-xmrender failed"
[ "$(stat -c %s song.wav)" -eq $((44 + 44100 * 4)) ] || fail "song.wav is not one second long"
"$bin/marbloz-twirlohost" "$root/usr/lib/marbloz/plugin/twirlo.so" "$root/usr/share/marbloz/data/loading3.jpg" \
  frames --frames 2 >/dev/null || fail "marbloz-twirlohost failed"
[ -s frames/frame_0001.png ] || fail "marbloz-twirlohost wrote no frames into frames/"
echo "the tools wrote into the working directory"
