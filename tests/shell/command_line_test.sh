#!/usr/bin/env bash
# command_line_test.sh DEMO — what demo answers before it opens anything: --help and -h print the
# usage and exit 0; a scene directory without scene.definition and a DEMO_WINDOW that is not a
# size are refused with a message and a non-zero status. No display and no usable sound device
# are given, so reaching either would show (as "Error upon initialization" or a GLUT error).
set -u
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# run EXPECTED_STATUS ARGS... — runs demo; sets out, err and status.
run() {
    out=$(env -u DISPLAY SDL_AUDIODRIVER=no-such-driver "$demo" "$@" 2>"$work/err")
    status=$?
    err=$(cat "$work/err")
}

for flag in --help -h; do
    run "$flag"
    [ "$status" -eq 0 ] || fail "$flag: exit status $status"
    grep -q '^usage: demo' <<<"$out" || fail "$flag: no usage on standard output"
    for word in 'demo DIR' Escape DEMO_WINDOW SDL_AUDIODRIVER=dummy; do
        grep -qF -- "$word" <<<"$out" || fail "$flag: the usage does not mention $word"
    done
    [ -z "$err" ] || fail "$flag: something on standard error: $err"
done

run "$work/empty"
[ "$status" -ne 0 ] || fail "scene directory without scene.definition: exit status 0"
[ -z "$out" ] || fail "scene directory without scene.definition: the program started: $out"
grep -qF "$work/empty" <<<"$err" && grep -qF scene.definition <<<"$err" ||
    fail "scene directory without scene.definition: the message does not name it: $err"

run "$work/missing"
[ "$status" -ne 0 ] || fail "missing scene directory: exit status 0"
grep -qF "$work/missing" <<<"$err" || fail "missing scene directory: not named: $err"

out=$(env -u DISPLAY SDL_AUDIODRIVER=no-such-driver DEMO_WINDOW=1280x "$demo" 2>"$work/err")
status=$?
err=$(cat "$work/err")
[ "$status" -ne 0 ] || fail "DEMO_WINDOW=1280x: exit status 0"
[ -z "$out" ] || fail "DEMO_WINDOW=1280x: the program started: $out"
grep -qF 'DEMO_WINDOW=1280x' <<<"$err" || fail "DEMO_WINDOW=1280x: not named: $err"

[ "$failed" -eq 0 ] && echo "command line: all cases passed"
exit "$failed"
