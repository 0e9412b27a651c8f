#!/usr/bin/env bash
# The one test command: set-up, both builds, the native tests (with AddressSanitizer and
# UndefinedBehaviorSanitizer), then every Windows test program under Wine. Ends non-zero when
# anything failed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="$(nproc 2>/dev/null || echo 2)"

# The test run includes the browser tests, so their browser is installed up front.
HALVEXA_BROWSER=1 "$here/scripts/setup.sh"

# GoogleTest's closing lines of every test program, then CTest's own.
print_summaries() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] && grep -E '^\[==========\] .* ran\.|^\[  (PASSED|FAILED|SKIPPED) +\]' "$log" || true
}

status=0

echo "== layers"
"$here/scripts/check-layers.sh" || status=1

echo "== native build"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
echo "== native tests"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest_out="$(mktemp)"
if ! ctest --preset native -j "$jobs" >"$ctest_out" 2>&1; then status=1; fi
print_summaries build/native
grep -E 'tests passed|tests failed|Total Test time|\*\*\*|Failed|Timeout' "$ctest_out" || true
[ $status -eq 0 ] || cat "$ctest_out"
rm -f "$ctest_out"

echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
echo "== windows tests under Wine"
if ! "$here/scripts/test-wine.sh" "$here/build/windows"; then status=1; fi

if [ $status -eq 0 ]; then echo "== all tests passed"; else echo "== some tests FAILED"; fi
exit $status
