#!/usr/bin/env bash
# Runs every test program of a Windows build under Wine: makes sure the build's prefix exists,
# gives Wine a display (a private Xvfb when DISPLAY is unset), keeps one Wine server alive for
# the whole run so that each program starts in a fraction of a second, and runs CTest (one
# entry per test program). Prints each program's closing GoogleTest lines and CTest's summary.
# Stops only what it started. Ends non-zero when any test failed or could not run.
#
# Usage: scripts/test-wine.sh BUILD_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ -f "$1/CTestTestfile.cmake" ] || { echo "test-wine: $1 is not a configured build folder" >&2; exit 2; }
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=private-display.sh
. "$here/private-display.sh"
run_started=$SECONDS

server_pid=""
work="$(mktemp -d)"
# Running, and not a child that has already ended.
alive() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" && [ -n "$state" ] && [ "${state:0:1}" != Z ]
}
cleanup() {
  if [ -n "$server_pid" ] && alive "$server_pid"; then
    # Ends the programs still attached to the server (services, a hung test), then the server.
    wineserver -k >/dev/null 2>&1 || true
    for _ in $(seq 50); do alive "$server_pid" || break; sleep 0.1; done
    alive "$server_pid" && kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null || true
  fi
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

prefix_started=$SECONDS
WINEPREFIX="$("$here/wine-prefix.sh" "$build")"
echo "test-wine: prefix $WINEPREFIX ($((SECONDS - prefix_started)) s)"
export WINEPREFIX HALVEXA_WINEPREFIX="$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

start_private_display test-wine "$work" || exit 1

# A server already serving this prefix (someone else's session) is used as it is and left alone;
# a second one cannot start and ends at once.
wineserver -f -p </dev/null >/dev/null 2>&1 &
server_pid=$!
# Wine programs started before it listens would start a short-lived server of their own. It
# works in its socket folder, so its socket shows there once it listens.
for _ in $(seq 100); do
  [ -S "/proc/$server_pid/cwd/socket" ] && break
  alive "$server_pid" || break
  sleep 0.05
done
# The warm-up starts Wine's services once for all programs and checks the prefix's version values.
# An .exe in the current folder named like a Wine tool would run instead of it.
warm="$(cd "$work" && wine reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v CurrentBuild \
        </dev/null 2>/dev/null || true)"
case "$warm" in
  *22631*) ;;
  *) echo "test-wine: the Wine prefix does not answer as expected:" >&2; echo "$warm" >&2; exit 1 ;;
esac
alive "$server_pid" || server_pid=""

jobs="$(nproc 2>/dev/null || echo 2)"
log="$build/Testing/Temporary/LastTest.log"
rm -f "$log"
status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" </dev/null >"$work/ctest.out" 2>&1 || status=$?

[ -f "$log" ] && grep -E '^\[==========\] .* ran\.|^\[  (PASSED|FAILED|SKIPPED) +\]' "$log" || true
grep -E 'tests passed|tests failed|Total Test time|\*\*\*|Failed|Timeout|No tests were found' "$work/ctest.out" || true
[ $status -eq 0 ] || cat "$work/ctest.out"
echo "test-wine: $((SECONDS - run_started)) s in all"
exit $status
