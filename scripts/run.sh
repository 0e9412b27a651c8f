#!/usr/bin/env bash
# The one run command: set-up, the Windows build of halvexa-cli, the Wine prefix, then Halvexa's
# main job end to end on the machine Wine presents:
#   1. a snapshot of drive C: (the prefix's drive_c), every registry root and all programs,
#      services and drivers;
#   2. a small demo installation, as an installer would leave it: an Uninstall entry, the
#      program's registry values (HKLM and HKCU) and its files under Program Files and the
#      user's application data;
#   3. a second snapshot of the same items;
#   4. the comparison (halvexa-cli compare: its summary and the first rows) and the HTML
#      report (halvexa-cli report);
#   5. the demo installation is removed again, also when a step fails;
#   6. the program itself on the demo's snapshots: with a DISPLAY, Halvexa.exe starts on it (the
#      run ends when you close it); without one, screenshots of the Compare window showing the
#      demo comparison and of the main window with its card go into BUILD_DIR/run.
# Z:\ (Wine's view of the whole Linux root) is left out to keep the snapshots small and quick.
# Snapshots go into BUILD_DIR/snapshots, where only the last pair is kept; the comparison rows
# and the report go into BUILD_DIR/run. The program runs with its own profile folders in
# BUILD_DIR/run/profile (settings naming the snapshot folder), handed over in its environment.
#
# Usage: scripts/run.sh [BUILD_DIR]   (default: build/windows)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${1:-$here/build/windows}"
jobs="$(nproc 2>/dev/null || echo 2)"
run_started=$SECONDS

"$here/scripts/setup.sh"

echo "== windows build (halvexa-cli, Halvexa.exe)"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target halvexa-cli Halvexa halvexa_show
build="$(cd "$build" && pwd)"

echo "== wine prefix"
prefix="$("$here/scripts/wine-prefix.sh" "$build")"
echo "$prefix"
export WINEPREFIX="$prefix" HALVEXA_WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Without a DISPLAY the program is shown on a private one. Every Wine call of the run uses it:
# the first one starts Wine's desktop process on the display it has, and windows of later
# programs live there.
shown_on="${DISPLAY:-}"
scratch="$(mktemp -d)"
# shellcheck source=private-display.sh
. "$here/scripts/private-display.sh"
finish() { stop_private_display; rm -rf "$scratch"; }
trap finish EXIT
if [ -z "$shown_on" ]; then
  HALVEXA_SCREEN_SIZE=1600x1000 start_private_display run "$scratch" >/dev/null || exit 1
fi
# One server for all the Wine calls below, so that each starts at once; it ends by itself a
# few seconds after the last one, so nothing of it outlives the run.
wineserver -p5

snapshots="$build/snapshots"
work="$build/run"
mkdir -p "$snapshots" "$work"
folder="$(winepath -w "$snapshots" 2>/dev/null)"
[ -n "$folder" ] || { echo "run: no Windows path for $snapshots" >&2; exit 1; }
cli() { "$here/scripts/wine-run.sh" "$build/cli/halvexa-cli.exe" "$@"; }
# Wine hands redirected output over with Windows line ends.
unix_lines() { tr -d '\r'; }

# --- the demo installation -------------------------------------------------------------------
demo_key='HKEY_LOCAL_MACHINE\Software\Halvexa Demo Corp'
demo_user_key='HKEY_CURRENT_USER\Software\Halvexa Demo Corp'
demo_uninstall='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\HalvexaDemoApp'
demo_files="$prefix/drive_c/Program Files/Halvexa Demo App"
# Wine names the profile folder after the Unix user.
demo_data="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Halvexa Demo App"

remove_demo() {
  for key in "$demo_key" "$demo_user_key" "$demo_uninstall"; do
    wine reg delete "$key" /f >/dev/null 2>&1 || true
  done
  rm -rf "$demo_files" "$demo_data"
}

# A Unicode .reg file (UTF-16 LE with BOM, CR LF), as regedit writes them, so that the
# non-ASCII names arrive intact.
install_demo() {
  local reg="$prefix/drive_c/halvexa-demo.reg"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[%s]\r\n' "$demo_uninstall"
    printf '"DisplayName"="Halvexa Demo App"\r\n"DisplayVersion"="2.4.1"\r\n"Publisher"="Halvexa Demo Corp"\r\n'
    printf '"InstallLocation"="C:\\\\Program Files\\\\Halvexa Demo App"\r\n'
    printf '"UninstallString"="\\"C:\\\\Program Files\\\\Halvexa Demo App\\\\uninstall.exe\\""\r\n'
    printf '"EstimatedSize"=dword:00000800\r\n\r\n'
    printf '[%s\\Demo App]\r\n' "$demo_key"
    printf '"InstallPath"="C:\\\\Program Files\\\\Halvexa Demo App"\r\n"Version"="2.4.1"\r\n'
    printf '"Features"=hex(7):62,00,61,00,73,00,65,00,00,00,72,00,65,00,70,00,6f,00,72,00,74,00,00,00,00,00\r\n\r\n'
    printf '[%s\\Demo App\\Settings]\r\n' "$demo_user_key"
    printf '"Greeting"="Grüße ✓"\r\n"LastRun"=dword:00000001\r\n\r\n'
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  wine reg import 'C:\halvexa-demo.reg' >/dev/null 2>&1 || { echo "run: the demo's registry import failed" >&2; return 1; }
  rm -f "$reg"
  mkdir -p "$demo_files/plugins" "$demo_data"
  printf 'MZ demo program\n' >"$demo_files/demo.exe"
  printf 'MZ demo uninstaller\n' >"$demo_files/uninstall.exe"
  printf 'Halvexa Demo App 2.4.1\r\n' >"$demo_files/readme.txt"
  printf 'MZ demo plug-in\n' >"$demo_files/plugins/report.dll"
  printf '[Window]\r\nWidth=800\r\n' >"$demo_data/settings.ini"
}

trap 'remove_demo; finish' EXIT
# Left over from an interrupted run, it would already be in the first snapshot.
remove_demo

# --- snapshots -------------------------------------------------------------------------------
take_snapshot() {
  local name="$1" out="$work/$2.out"
  local started=$SECONDS
  echo "== snapshot \"$name\" (C:\\, all registry roots, all applications)"
  cli snapshot --name "$name" --folder "$folder" --drives 'C:\' --registry all --apps all >"$out"
  unix_lines <"$out" | sed 's/^/   /'
  echo "   ($((SECONDS - started)) s)"
}

take_snapshot "Before the demo installation" before
echo "== installing the demo program"
install_demo
take_snapshot "After the demo installation" after
before="$(head -n 1 "$work/before.out" | unix_lines)"
after="$(head -n 1 "$work/after.out" | unix_lines)"

# --- comparison and report -------------------------------------------------------------------
echo "== halvexa-cli compare"
started=$SECONDS
status=0
cli compare "$before" "$after" >"$work/compare.tsv" 2>"$work/compare.err" || status=$?
[ "$status" -le 1 ] || { unix_lines <"$work/compare.err" >&2; echo "run: compare failed ($status)" >&2; exit 1; }
unix_lines <"$work/compare.err" | sed 's/^/   /'
echo "   exit code $status ($((SECONDS - started)) s); the first rows:"
head -n 16 "$work/compare.tsv" | unix_lines | cut -c1-160 | sed 's/^/   /'
echo "   ... $(($(wc -l <"$work/compare.tsv") - 1)) rows in $work/compare.tsv"

echo "== halvexa-cli report"
started=$SECONDS
report="$work/Halvexa changes.html"
cli report "$before" "$after" "$(winepath -w "$report")" | unix_lines | sed 's/^/   /'
echo "   on this machine: $report ($((SECONDS - started)) s)"

echo "== removing the demo program"
remove_demo
trap finish EXIT

# Only this run's pair stays; earlier runs' snapshots would pile up.
ls -1t "$snapshots"/*.hxsnap | tail -n +3 | while IFS= read -r old; do rm -f -- "$old"; done || true

# --- the program ------------------------------------------------------------------------------
# Its own profile: LOCALAPPDATA holds the settings that name the demo's snapshot folder, and
# USERPROFILE keeps its Documents out of the Linux home (Wine links the prefix's Documents there).
profile="$work/profile"
rm -rf "$profile"
mkdir -p "$profile/Local/Quorvik/Halvexa" "$profile/User/Documents"
printf '[Paths]\r\nSnapshotFolder=%s\r\n' "$folder" >"$profile/Local/Quorvik/Halvexa/settings.ini"
show() {
  "$here/scripts/wine-run.sh" "$build/tests/app_process/halvexa_show.exe" "$(winepath -w "$build/app/Halvexa.exe")" \
    "$(winepath -w "$profile/Local")" "$(winepath -w "$profile/User")" "$@"
}

if [ -n "$shown_on" ]; then
  echo "== Halvexa.exe on $DISPLAY, listing $snapshots (close it to end the run)"
  status=0
  (cd / && show </dev/null) || status=$?
  echo "   Halvexa.exe ended with exit code $status"
else
  echo "== Halvexa.exe without a display: screenshots of the demo comparison"
  shots="$scratch"
  show_pid=""
  end_show() {
    [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null || true
    [ -n "$show_pid" ] && wait "$show_pid" 2>/dev/null || true
    finish
  }
  trap end_show EXIT
  mkfifo "$shots/out" "$shots/in"
  (cd / && show --shots <"$shots/in" >"$shots/out") &
  show_pid=$!
  exec 5>"$shots/in" 6<"$shots/out"
  # The driver stops at each window once it has painted and names it; the window is found by
  # its caption on the private display.
  shoot() {
    local title="$1" target="$2" window
    window="$(xdotool search --onlyvisible --name "^$(printf '%s' "$title" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$" | head -n 1)"
    [ -n "$window" ] || { echo "run: no window \"$title\" on the display" >&2; return 1; }
    xwd -silent -id "$window" | convert xwd:- -alpha off "$target.tmp.png"
    mv "$target.tmp.png" "$target"
    echo "   $target"
  }
  for _ in 1 2; do
    IFS= read -r -t 600 line <&6 || { echo "run: Halvexa.exe did not get to its windows" >&2; exit 1; }
    line="${line%$'\r'}"
    case "$line" in
      "compare "*) shoot "${line#compare }" "$work/compare-window.png" ;;
      main) shoot "Halvexa" "$work/main-window.png" ;;
    esac
    echo >&5
  done
  exec 5>&- 6<&-
  status=0
  wait "$show_pid" || status=$?
  show_pid=""
  [ "$status" -eq 0 ] || { echo "run: Halvexa.exe ended with exit code $status" >&2; exit 1; }
fi

echo "== run: done in $((SECONDS - run_started)) s"
