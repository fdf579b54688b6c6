#!/usr/bin/env bash
# contents_test.sh DEB VERSION — the package's name, version and control fields, its dependencies
# (computed from the binaries: the libraries the programs link, nothing typed by hand), and its
# files: where each kind of file goes, owned by root, with the modes Debian expects.
set -u
deb=$1 version=$2
fail() { echo "FAILED: $*"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(basename "$deb")" = "marbloz_${version}_amd64.deb" ] || fail "the file is named $(basename "$deb")"
[ "$(field Package)" = marbloz ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section is $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
# The libraries demo, capture, twirlohost and the plug-in link, as dpkg-shlibdeps names them
# (with the versions it found, and the alternatives their packages allow).
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libgcc-s1 libsdl2-2.0-0 libglut3.12 libopengl0 libglx0 \
               libglu1-mesa libturbojpeg0 zlib1g; do
  grep -qxF "$library" <<<"$names" || fail "Depends does not name $library"
done
grep -q '(>= ' <<<"$depends" || fail "Depends carries no versions: not computed from the binaries"
grep -q 'ffmpeg' <<<"$(field Recommends)" || fail "Recommends does not name ffmpeg"

listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot list $deb"
paths=$(awk '{ print $6 }' <<<"$listing" | sed 's|^\./|/|; s|/$||')
# The files every install needs, by kind.
for path in /usr/bin/marbloz /usr/bin/marbloz-capture /usr/bin/marbloz-xmrender \
            /usr/bin/marbloz-twirlohost /usr/lib/marbloz/demo /usr/lib/marbloz/capture \
            /usr/lib/marbloz/xmrender /usr/lib/marbloz/twirlohost /usr/lib/marbloz/plugin/twirlo.so \
            /usr/share/marbloz/data/marb1.xm /usr/share/marbloz/data/marb7.xm \
            /usr/share/marbloz/data/ile.3ds/scene.definition /usr/share/marbloz/data/loading3.jpg \
            /usr/share/applications/marbloz.desktop \
            /usr/share/icons/hicolor/scalable/apps/marbloz.svg \
            /usr/share/man/man6/marbloz.6.gz /usr/share/man/man6/marbloz-capture.6.gz \
            /usr/share/doc/marbloz/copyright /usr/share/doc/marbloz/changelog.gz \
            /usr/share/lintian/overrides/marbloz; do
  grep -qxF "$path" <<<"$paths" || fail "no $path in the package"
done
# Nothing outside the package's own places, and no build leftovers.
stray=$(grep -Ev '^/usr(/bin(/marbloz(-capture|-xmrender|-twirlohost)?)?|/lib|/lib/marbloz(/.*)?|/share|/share/marbloz(/.*)?|/share/applications(/marbloz.desktop)?|/share/icons(/hicolor(/scalable(/apps(/marbloz.svg)?)?)?)?|/share/man(/man6(/marbloz[a-z-]*\.6\.gz)?)?|/share/doc(/marbloz(/copyright|/changelog.gz)?)?|/share/lintian(/overrides(/marbloz)?)?)?$' <<<"$paths" | grep -v '^/$')
[ -z "$stray" ] || fail "files outside the package's places: $stray"
grep -q '\.complete$' <<<"$paths" && fail "the data's .complete marker is packaged"
[ "$(grep -c '^/usr/share/marbloz/data/marb[1-7]\.xm$' <<<"$paths")" -eq 7 ] ||
  fail "the package holds not the show's seven songs"
# Owned by root; programs 755, everything else 644, directories 755.
awk '$2 != "root/root" { exit 1 }' <<<"$listing" || fail "files not owned by root"
awk '{ print $1, $6 }' <<<"$listing" | while read -r mode path; do
  case $mode in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path: $mode" ;;
    l*) ;;
    *)
      case $path in
        ./usr/bin/* | ./usr/lib/marbloz/*) [ "$mode" = -rwxr-xr-x ] || [ "$path" = ./usr/lib/marbloz/plugin/twirlo.so ] ||
          fail "$path: $mode" ;;
        *) [ "$mode" = -rw-r--r-- ] || fail "$path: $mode" ;;
      esac ;;
  esac
done || exit 1
# The tools' names are links to the programs, relative so that they hold in any root.
grep -q ' ./usr/bin/marbloz-xmrender -> ../lib/marbloz/xmrender$' <<<"$listing" ||
  fail "marbloz-xmrender is not a link to ../lib/marbloz/xmrender"
echo "$(wc -l <<<"$paths") entries, $(grep -c '^/usr/share/marbloz/data/' <<<"$paths") of them data"
