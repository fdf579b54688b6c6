#!/usr/bin/env bash
# prefix_test.sh WINDOWS_BUILD — makes the Wine prefix the other tests share (its first start
# takes a while) and the silent sound device's .asoundrc.
set -u
WINDOWS_BUILD=$1
. "$(dirname "$0")/wine.sh"
make_prefix
