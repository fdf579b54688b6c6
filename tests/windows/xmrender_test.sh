#!/usr/bin/env bash
# xmrender_test.sh WINDOWS_BUILD LINUX_XMRENDER XM_CORPUS_TOOL — the seven show songs and three
# songs written by people render to the same WAV bytes with xmrender.exe under Wine as with the
# Linux xmrender.
set -u
WINDOWS_BUILD=$1 linux=$2 corpus_tool=$3
. "$(dirname "$0")/wine.sh"
. "$(dirname "$0")/../support/same_renders.sh"
ready_to_run
render_other() { timeout 120 "$wine" "$package/xmrender.exe" "$1" "$2"; }
same_renders "$package/data" "$win/corpus" "$corpus_tool" "$linux" xmrender.exe
