#!/usr/bin/env bash
# release_test.sh ROOT VERSION MODE — scripts/release into a scratch folder. MODE "no-video":
# --no-video makes the six other files, each named with VERSION, whose checksums hold and whose
# archives are whole; a failing step stops it loudly and leaves the folder as it was. MODE
# "video": the video step, cut to the show's first seconds, makes a 1920x1080, 60 fps H.264 and
# AAC video at the rates asked for, with the 4:3 picture between black bars and sound in it.
set -u
root=$1 version=$2 mode=$3
fail() { echo "FAILED: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dist=$scratch/dist
files=("marbloz_${version}_amd64.deb" "marbloz-$version-windows.zip"
       "marbloz-$version-windows-32bit.zip" "marbloz-$version-web.zip" marbloz.nfo SHA256SUMS)

check_release() {
  local expected=("$@")
  [ "$(ls "$dist" | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "dist holds $(ls "$dist" | tr '\n' ' '), not ${expected[*]}"
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "the checksums do not hold"
  [ "$(wc -l <"$dist/SHA256SUMS")" -eq $((${#expected[@]} - 1)) ] ||
    fail "SHA256SUMS does not cover every other file"
  dpkg-deb --info "$dist/marbloz_${version}_amd64.deb" >/dev/null || fail "the .deb is broken"
  local zip
  for zip in "$dist"/*.zip; do
    unzip -tq "$zip" >/dev/null || fail "$(basename "$zip") is broken"
  done
  unzip -l "$dist/marbloz-$version-web.zip" | grep -q " marbloz-$version-web/index.html$" ||
    fail "the web zip holds no marbloz-$version-web/index.html"
  unzip -l "$dist/marbloz-$version-windows.zip" | grep -q "/demo.exe$" ||
    fail "the Windows zip holds no demo.exe"
  grep -q "version $version" "$dist/marbloz.nfo" || fail "the .nfo does not give the version"
  grep -q "apt install ./marbloz_${version}_amd64.deb" "$dist/marbloz.nfo" ||
    fail "the .nfo does not say how to install the package"
}

case $mode in
no-video)
  "$root/scripts/release" --no-video --dist "$dist" 2>"$scratch/err" || { cat "$scratch/err"; fail "release failed"; }
  cat "$scratch/err"
  grep -c '^release: \[[0-9]/6\]' "$scratch/err" | grep -qx 6 || fail "not one progress line per step"
  check_release "${files[@]}"
  grep -q 1080p60 "$dist/marbloz.nfo" && fail "the .nfo names a video that is not there"
  # A failing step: loud, non-zero, and the release made before stays whole.
  before=$(cd "$dist" && sha256sum -- *)
  PATH=$scratch/bin:$PATH
  mkdir "$scratch/bin"
  printf '#!/bin/sh\necho "cmake: no space left" >&2\nexit 1\n' >"$scratch/bin/cmake"
  chmod +x "$scratch/bin/cmake"
  "$root/scripts/release" --no-video --dist "$dist" 2>"$scratch/err" && fail "a failing step gave status 0"
  grep -q 'release: FAILED at step' "$scratch/err" || fail "the failure was not reported"
  [ "$(cd "$dist" && sha256sum -- *)" = "$before" ] || fail "the failed run changed dist/"
  [ -z "$(ls -A "$scratch" | grep '^\.release')" ] || fail "the failed run left its work folder"
  echo "a failing step left the release as it was"
  ;;
video)
  RELEASE_VIDEO_SECONDS=4 "$root/scripts/release" --dist "$dist" 2>"$scratch/err" ||
    { cat "$scratch/err"; fail "release failed"; }
  cat "$scratch/err"
  check_release "${files[@]}" marbloz-1080p60.mp4
  video=$dist/marbloz-1080p60.mp4
  probe=$(ffprobe -v error -show_entries stream=codec_name,profile,width,height,avg_frame_rate,bit_rate,sample_rate \
    -show_entries format=duration -of default=noprint_wrappers=1 "$video")
  echo "$probe"
  for want in codec_name=h264 profile=High width=1920 height=1080 avg_frame_rate=60/1 codec_name=aac; do
    grep -qx "$want" <<<"$probe" || fail "the video is not $want"
  done
  duration=$(sed -n 's/^duration=//p' <<<"$probe")
  python3 -c "import sys; sys.exit(abs($duration - 4) > 0.2)" || fail "the video lasts $duration s, not 4"
  # The rates asked for, as ceilings: 12 Mbit/s of picture (the encoder's buffer allowing) and
  # 384 kbit/s of sound (the show's first seconds are mostly silent, which AAC spends little on).
  rates=($(sed -n 's/^bit_rate=//p' <<<"$probe"))
  python3 -c "import sys; v, a = $((rates[0])), $((rates[1])); sys.exit(not (2e6 <= v <= 13.5e6 and a <= 400e3))" ||
    fail "bit rates ${rates[*]}, not within 12 Mbit/s and 384 kbit/s"
  # At 3.5 s (the first segment): black bars of 240 pixels each side, the picture between them.
  ffmpeg -loglevel error -ss 3.5 -i "$video" -frames:v 1 -f rawvideo -pix_fmt gray "$scratch/frame.gray"
  python3 - "$scratch/frame.gray" <<'PY' || fail "the picture is not pillarboxed"
import sys
d = open(sys.argv[1], "rb").read()
w, h = 1920, 1080
def lit(x0, x1):
    n = sum(1 for y in range(0, h, 4) for x in range(x0, x1, 4) if d[y * w + x] > 24)
    return n / (((x1 - x0) // 4) * (h // 4))
left, middle, right = lit(0, 236), lit(244, 1676), lit(1684, w)
print(f"lit: left bar {left:.3f}, picture {middle:.3f}, right bar {right:.3f}")
sys.exit(not (left == 0 and right == 0 and middle > 0.05))
PY
  # The soundtrack is heard once the first song starts (3 s into the show).
  level=$(ffmpeg -ss 3.2 -i "$video" -vn -af volumedetect -f null - 2>&1 | sed -n 's/.*mean_volume: \(.*\) dB/\1/p')
  echo "sound after 3.2 s: mean $level dB"
  python3 -c "import sys; sys.exit(not $level > -50)" || fail "no sound after the first song starts"
  ;;
*) fail "unknown mode $mode" ;;
esac
