#!/usr/bin/env bash
# gl_faults_test.sh WEB_BUILD — a browser whose WebGL refuses the GL layer's shaders (one that
# does not compile, two that do not link) stops the show with a message that says which and holds
# the driver's own log, on the page and in the console, instead of showing a black page.
set -u
WEB_BUILD=$1
. "$(dirname "$0")/web.sh"
here=$(cd "$(dirname "$0")" && pwd)

# NAME, the change made to the layer's fragment shader (a JavaScript string method), what the
# page then says, and a word of the driver's log.
check() {
  local name=$1 change=$2 says=$3 logged=$4
  cat >"$work/$name.js" <<JS
const shaderSource = WebGL2RenderingContext.prototype.shaderSource;
WebGL2RenderingContext.prototype.shaderSource = function (shader, text) {
  return shaderSource.call(this, shader, text.includes('fragColor') ? text.$change : text);
};
JS
  node --experimental-websocket "$here/page_test.mjs" stop "$site" "$work/$name.txt" \
    "$work/$name.js" || fail "$name: the page did not stop"
  echo "--- $name"
  cat "$work/$name.txt"
  local page
  page=$(grep '^page: ' "$work/$name.txt")
  case "$page" in
    "page: The show cannot draw in this browser: $says"*"$logged"*) ;;
    *) fail "$name: the page does not say what was refused" ;;
  esac
  tr '\n' ' ' <"$work/$name.txt" | grep -q "marbloz: $says.*$logged" ||
    fail "$name: the console does not say it"
}

check compile "replace('fragColor =', 'fragColour =')" \
  "WebGL did not compile the fragment shader: " fragColour
check link "replaceAll('vTexCoord', 'vTexCoordinate')" "WebGL did not link the shaders: " vTexCoordinate
