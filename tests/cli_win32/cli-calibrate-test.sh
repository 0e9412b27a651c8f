#!/usr/bin/env bash
# Noise calibration on a real quiet pair: two snapshots of a Wine prefix with its server
# restarted in between (a restart changes the display-device keys under
# HKLM\System\CurrentControlSet\Control\Video and DriverDateData values), calibrated, applied,
# and calibrated again, which must then find nothing more to hide; compare then shows nothing.
#
# The restart happens in a private copy of the prefix, so the tests running meanwhile in the
# build's prefix keep their server. The copy links drive_c's files rather than copying them:
# nothing here writes into an existing file there (snapshots go to this script's own folder
# through Z:, the ignore list is written under a temporary name and renamed into place).
#
# Usage: cli-calibrate-test.sh HALVEXA-CLI.EXE SCRIPTS_DIR BUILD_DIR
set -uo pipefail

exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scripts="$2"
build="$3"
work="$(mktemp -d)"
prefix="$work/prefix"
cleanup() {
  if [ -d "$prefix" ]; then
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# To stderr, so that a failure inside $(...) is seen too.
fail() {
  {
    echo "FAILED: $*"
    for stream in out err; do echo "--- $stream"; cat "$work/$stream" 2>/dev/null; done
  } >&2
  exit 1
}

shared="${HALVEXA_WINEPREFIX:-$("$scripts/wine-prefix.sh" "$build")}"
mkdir "$prefix" "$work/snaps" || fail "no work folder"
# The update stamp too, or Wine would take the copy for an outdated prefix and rebuild it.
cp -a "$shared"/*.reg "$shared/.update-timestamp" "$shared/dosdevices" "$prefix/" ||
  fail "could not copy the prefix's registry"
# Tests running meanwhile make and remove their folders under the users' Temp: one that goes
# while it is linked is no fault of the copy.
if ! cp -al "$shared/drive_c" "$prefix/drive_c" 2>"$work/err"; then
  grep -v "/drive_c/users/[^/]*/Temp/" "$work/err" | grep -q . && fail "could not link the prefix's drive_c"
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Wine maps the Linux root to Z:. An .exe in the current folder named like a Wine tool would
# run instead of it, so the work folder is the current one.
snaps="Z:${work//\//\\}\\snaps"
cli() { (cd "$work" && wine "$exe" "$@" </dev/null >"$work/out" 2>"$work/err"); }
# The first Wine program after a server start also starts Wine's own services, which inherit its
# output: a harmless one goes first, so that what they print (a crash report of one of them, say)
# never lands in the snapshot command's output.
start_server() { (cd "$work" && wine reg query 'HKCU\Software' </dev/null >/dev/null 2>&1); }
take() {
  start_server
  cli snapshot --name "$1" --registry all --apps all --folder "$snaps" || fail "snapshot $1 exited with $?"
  local path
  path="$(tr -d '\r' <"$work/out" | grep -m 1 '\.hxsnap$')" || fail "snapshot $1 printed no snapshot file"
  printf '%s\n' "$path"
}

older="$(take Quiet1)" || exit 1
WINEPREFIX="$prefix" wineserver -k
WINEPREFIX="$prefix" wineserver -w
newer="$(take Quiet2)" || exit 1

cli calibrate "$older" "$newer" || fail "calibrate exited with $?"
grep -qE '^HKLM\\System\\CurrentControlSet\\Control\\Video  \([0-9]+ rows?\)' "$work/out" ||
  fail "no proposal for the display-device keys"
# HKLM\A\B\C: a proposal is never less than three levels deep.
shallow="$(tr -d '\r' <"$work/out" | sed 's/  ([0-9]* rows\{0,1\})$//' | awk -F'\\' 'NF < 4')"
[ -z "$shallow" ] || fail "proposals less than three levels deep: $shallow"
grep -qE 'patterns? would hide' "$work/err" || fail "no summary"
proposals="$(tr -d '\r' <"$work/out")"
echo "PASSED: calibrate proposed $(wc -l <<<"$proposals") pattern(s) for the restart"

cli calibrate "$older" "$newer" --apply || fail "calibrate --apply exited with $?"
grep -q 'to your ignore list, C:\\' "$work/err" || fail "the ignore list's path is not named"
list="$(find "$prefix/drive_c/users" -name ignore-list.txt | head -n 1)"
[ -n "$list" ] || fail "no ignore list was written"
grep -q '^HKLM\\System\\CurrentControlSet\\Control\\Video' "$list" || fail "the list lacks the proposal"

cli calibrate "$older" "$newer" || fail "calibrate after --apply exited with $?"
[ ! -s "$work/out" ] || fail "still proposes after --apply"
grep -q 'Nothing differs that is not hidden already' "$work/err" || fail "does not say nothing is left"
cli compare "$older" "$newer"
status=$?
[ "$status" -eq 0 ] || fail "compare still shows differences (exit $status)"
echo "PASSED: after --apply the pair compares as equal"
