# Sourced by the tests that hold another build's xmrender to the Linux one. The caller has
# `fail`, a scratch folder `work` and a function `render_other IN.xm OUT.wav`.

# same_renders SHOW_DATA CORPUS CORPUS_TOOL LINUX_XMRENDER OTHER_NAME — the show's seven songs and
# three songs written by people render to the same WAV bytes both ways. The corpus is fetched
# once into CORPUS and kept; a checkout without the corpus tool (cmake -DXM_CORPUS_TOOL=...
# names another) compares the show's songs alone.
same_renders() {
  local data=$1 corpus=$2 corpus_tool=$3 linux=$4 other=$5
  local songs=("$data"/*.xm)
  [ ${#songs[@]} -eq 7 ] || fail "expected the show's 7 songs, found ${#songs[@]}"
  if [ ! -f "$corpus/.complete" ] && [ -x "$corpus_tool" ]; then
    rm -rf "$corpus"
    "$corpus_tool" "$corpus" >/dev/null || fail "cannot fetch the XM corpus with $corpus_tool"
    touch "$corpus/.complete"
  fi
  if [ -f "$corpus/.complete" ]; then
    songs+=("$corpus"/ballz_finalman-quickie.xm "$corpus"/sfx_flobopuyo_game1.xm
            "$corpus"/vodovod_flow.xm)
  else
    echo "no corpus tool at $corpus_tool: comparing the show's songs only"
  fi
  cd "$work" || fail "no scratch folder"
  local failed=0 song name
  for song in "${songs[@]}"; do
    [ -f "$song" ] || fail "missing $song"
    name=$(basename "$song" .xm)
    # A plain name in the scratch folder: Wine reads it without a path mapping.
    cp "$song" in.xm
    "$linux" in.xm linux.wav >/dev/null || fail "Linux xmrender failed on $name"
    render_other in.xm other.wav >/dev/null || fail "$other failed on $name"
    if cmp -s linux.wav other.wav; then
      echo "same: $name"
    else
      echo "DIFFERENT: $name ($(cmp linux.wav other.wav | head -n 1))"
      failed=1
    fi
  done
  [ $failed -eq 0 ] || fail "$other and xmrender disagree"
}
