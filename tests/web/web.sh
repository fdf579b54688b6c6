# Sourced by the web tests: the build of scripts/web (WEB_BUILD) and a scratch folder in it.
web=${WEB_BUILD:?WEB_BUILD is not set}
site=$web/marbloz-web
bin=$web/cmake/bin
fail() { echo "FAILED: $*"; exit 1; }
command -v node >/dev/null || fail "no node"
[ -f "$site/marbloz.wasm" ] || fail "no web build in $web: run scripts/web first"
work=$(mktemp -d "$web/test.XXXXXX")
trap 'rm -rf "$work"' EXIT
