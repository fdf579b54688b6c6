#!/usr/bin/env bash
# xmrender_test.sh WEB_BUILD LINUX_XMRENDER XM_CORPUS_TOOL — the seven show songs and three songs
# written by people render to the same WAV bytes with xmrender.js under node as with the Linux
# xmrender.
set -u
WEB_BUILD=$1 linux=$2 corpus_tool=$3
. "$(dirname "$0")/web.sh"
. "$(dirname "$0")/../support/same_renders.sh"
render_other() { node "$bin/xmrender.js" "$1" "$2"; }
same_renders "$web/data" "$web/corpus" "$corpus_tool" "$linux" xmrender.js
