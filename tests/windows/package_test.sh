#!/usr/bin/env bash
# package_test.sh WINDOWS_BUILD — the zip holds the programs, the show's data and a README; the
# programs need only DLLs every Windows has; twirlo.dll exports exactly Init, Load and Loop.
set -u
WINDOWS_BUILD=$1
. "$(dirname "$0")/wine.sh"
zip=$win/marbloz-windows.zip
[ -f "$zip" ] || fail "no $zip"
listing=$(python3 -m zipfile -l "$zip" | awk 'NR > 1 { print $1 }')
for f in demo.exe twirlo.dll twirlohost.exe xmrender.exe README.txt data/loading3.jpg; do
  grep -qxF "marbloz-windows/$f" <<<"$listing" || fail "the zip lacks $f"
done
[ "$(grep -c '\.xm$' <<<"$listing")" -eq 7 ] || fail "the zip does not hold the seven songs"

objdump=x86_64-w64-mingw32-objdump
exports=$($objdump -p "$package/twirlo.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/^[[:space:]]*\[ *[0-9]+\]/ { print $NF }' | tr '\n' ' ')
[ "$exports" = "Init Load Loop " ] || fail "twirlo.dll exports '$exports'"

system="advapi32.dll gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll winmm.dll"
for program in "$package"/*.exe "$package"/*.dll; do
  for dll in $($objdump -p "$program" | awk '/DLL Name:/ { print tolower($3) }'); do
    grep -qw "$dll" <<<"$system" || fail "$(basename "$program") needs $dll, which is not shipped"
  done
done
echo "zip: $(du -k "$zip" | cut -f1) KiB; twirlo.dll exports: $exports"
