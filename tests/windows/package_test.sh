#!/usr/bin/env bash
# package_test.sh WINDOWS_BUILD — the zip of the architecture WINDOWS_ARCH (wine.sh) holds the
# programs, the show's data and a README; the programs are Windows programs of that architecture
# and need only DLLs every Windows has; twirlo.dll exports exactly Init, Load and Loop,
# undecorated. Nothing here runs a program.
set -u
WINDOWS_BUILD=$1
. "$(dirname "$0")/wine.sh"
name=$(basename "$package")
zip=$win/$name.zip
[ -f "$zip" ] || fail "no $zip"
listing=$(python3 -m zipfile -l "$zip" | awk 'NR > 1 { print $1 }')
for f in demo.exe twirlo.dll twirlohost.exe xmrender.exe README.txt data/loading3.jpg; do
  grep -qxF "$name/$f" <<<"$listing" || fail "the zip lacks $f"
done
[ "$(grep -c '\.xm$' <<<"$listing")" -eq 7 ] || fail "the zip does not hold the seven songs"

exports=$($objdump -p "$package/twirlo.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^[[:space:]]*\[ *[0-9]+\]/ { print $NF }' | tr '\n' ' ')
[ "$exports" = "Init Load Loop " ] || fail "twirlo.dll exports '$exports'"

# PE32 for i386 or PE32+ for x86-64, by the optional header's magic and the machine.
case $arch in
  x86_64) format=pei-x86-64 magic=020b ;;
  i686) format=pei-i386 magic=010b ;;
esac
system="advapi32.dll gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll winmm.dll"
for program in "$package"/*.exe "$package"/*.dll; do
  headers=$($objdump -p "$program")
  grep -q "file format $format\$" <<<"$headers" &&
    [ "$(awk '$1 == "Magic" { print $2 }' <<<"$headers")" = "$magic" ] ||
    fail "$(basename "$program") is not $format ($magic)"
  for dll in $(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers"); do
    grep -qw "$dll" <<<"$system" || fail "$(basename "$program") needs $dll, which is not shipped"
  done
done
echo "zip: $(du -k "$zip" | cut -f1) KiB; twirlo.dll exports: $exports; programs: $format"
