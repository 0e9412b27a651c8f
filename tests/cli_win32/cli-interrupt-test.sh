#!/usr/bin/env bash
# Ctrl+C on a running halvexa-cli.exe: Wine turns SIGINT into the console's CTRL_C_EVENT, as a
# terminal on Windows does. The capture must end with exit code 130, say so on stderr, print
# nothing on stdout and leave neither the snapshot nor its temporary file; a registry search
# must end with 130 too.
# SIGTERM reaches a Wine process as no console event at all: Wine ends it at once (the shell
# sees status 143), so the capture's temporary file stays; the next capture into the folder
# must remove it.
#
# Usage: cli-interrupt-test.sh HALVEXA-CLI.EXE SCRIPTS_DIR
set -uo pipefail

exe="$1"
scripts="$2"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; echo "--- stderr"; cat "$work/err"; exit 1; }

mkdir "$work/snaps"
# Wine maps the Linux root to Z:.
folder="Z:${work//\//\\}\\snaps"
# Starts a full capture in the background (its pid in $pid) and returns once it has begun
# writing its temporary file.
start_capture() {
  "$scripts/wine-run.sh" "$exe" snapshot --registry all --drives all --folder "$folder" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 600); do
    compgen -G "$work/snaps/*.hxsnap.tmp" >/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  compgen -G "$work/snaps/*.hxsnap.tmp" >/dev/null || fail "the capture never started writing"
}

start_capture
kill -INT "$pid"
wait "$pid"
status=$?
pid=""

[ "$status" -eq 130 ] || fail "exit code $status, not 130"
[ ! -s "$work/out" ] || fail "stdout is not empty: $(cat "$work/out")"
grep -q "The snapshot was cancelled." "$work/err" || fail "no cancel message"
[ -z "$(ls -A "$work/snaps")" ] || fail "left behind: $(ls -A "$work/snaps")"
echo "PASSED: Ctrl+C ended the capture with 130 and left nothing"

start_capture
kill -TERM "$pid"
wait "$pid"
pid=""
compgen -G "$work/snaps/*.hxsnap.tmp" >/dev/null || echo "NOTE: SIGTERM now removes the temporary file itself"
"$scripts/wine-run.sh" "$exe" snapshot --registry none --drives none --apps programs --folder "$folder" \
  >"$work/out" 2>"$work/err" || fail "the next capture failed"
leftover="$(cd "$work/snaps" && ls -A | grep -i '\.hxsnap\.tmp$')"
[ -z "$leftover" ] || fail "the next capture left the killed one's temporary file: $leftover"
[ "$(cd "$work/snaps" && ls -A | grep -ci '\.hxsnap$')" -eq 1 ] || fail "no snapshot from the next capture: $(ls -A "$work/snaps")"
rm -f "$work/snaps"/*
echo "PASSED: after SIGTERM the next capture removed the temporary file left behind"

# A registry search stops the same way and still says what it found until then, as the Find
# in Registry window does after a stop.
"$scripts/wine-run.sh" "$exe" find HalvexaInterruptWord --look all >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 600); do
  grep -q "Searching the registry (" "$work/err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Searching the registry (" "$work/err" || fail "the search never reported progress"
kill -INT "$pid"
wait "$pid"
status=$?
pid=""

[ "$status" -eq 130 ] || fail "search exit code $status, not 130"
grep -q "The search was cancelled." "$work/err" || fail "no cancel message from the search"
grep -q "^Search stopped. " "$work/err" || fail "no stopped summary"
[ "$(head -n 1 "$work/out" | tr -d '\r')" = "$(printf 'Rating\tKind\tKey\tValue\tType\tChanged\tProtected\tTicked\tFound in\tReason\tData')" ] ||
  fail "no header on stdout: $(cat "$work/out")"
echo "PASSED: Ctrl+C ended the search with 130 and its summary said so"
