#!/usr/bin/env bash
# Takes a screenshot of the toolkit gallery (test_gui.exe --gallery, every control of gui/) and
# writes build/screenshots/NAME.png. Uses the existing DISPLAY, or a private Xvfb when there is
# none; waits until the gallery says it is ready (a "ready" line once it has painted); captures
# its window with xwd; stops the gallery and whatever else it started.
#
# Usage: scripts/screenshot.sh NAME [BUILD_DIR] [GALLERY]
#   BUILD_DIR defaults to build/windows; GALLERY is gui (the toolkit, default), ui (the
#   program's own buttons, header bar, cards and icons), view (the View snapshot window on a
#   generated snapshot) or compare (the Compare window on a comparison of two generated
#   snapshots) or regfind (the Find in Registry window after a search of keys it plants and
#   removes again) or main (the main window with snapshots of two computers and a last
#   comparison) or main-empty (the main window on an empty snapshot folder) or take,
#   take-scanning, take-complete (the Take snapshot window ready, in the middle of a scripted
#   capture, and after it).
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 3 ] || { echo "usage: $0 NAME [BUILD_DIR] [gui|ui|view|compare|regfind|main|main-empty|take|take-scanning|take-complete]" >&2; exit 2; }
name="$1"
case "$name" in
  */* | "" | .*) echo "screenshot: NAME must be a plain file name" >&2; exit 2 ;;
esac
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=private-display.sh
. "$here/private-display.sh"
root="$(cd "$here/.." && pwd)"
build="${2:-$root/build/windows}"
[ -d "$build" ] || { echo "screenshot: $build is not a build folder" >&2; exit 1; }
build="$(cd "$build" && pwd)"
gallery_args=(--gallery)
case "${3:-gui}" in
  gui) exe="$build/tests/gui/test_gui.exe"; title='^Halvexa gallery \(ready\)$' ;;
  ui) exe="$build/tests/ui/test_ui.exe"; title='^Halvexa UI gallery$' ;;
  view) exe="$build/tests/viewer/window/test_viewer_ui.exe"; title='^View snapshot - Before the update$' ;;
  compare) exe="$build/tests/compare_ui/test_compare_ui.exe"; title='^Changes from Before install to After install$' ;;
  regfind) exe="$build/tests/regfind_ui/test_regfind_ui.exe"; title='^Find in Registry$' ;;
  main) exe="$build/tests/app_ui/test_app_ui.exe"; title='^Halvexa$' ;;
  main-empty) exe="$build/tests/app_ui/test_app_ui.exe"; title='^Halvexa$'; gallery_args=(--gallery=empty) ;;
  take) exe="$build/tests/capture_ui/test_capture_ui.exe"; title='^Take snapshot$'; gallery_args=(--gallery ready) ;;
  take-scanning) exe="$build/tests/capture_ui/test_capture_ui.exe"; title='^Take snapshot$'; gallery_args=(--gallery scanning) ;;
  take-complete) exe="$build/tests/capture_ui/test_capture_ui.exe"; title='^Take snapshot$'; gallery_args=(--gallery complete) ;;
  *) echo "screenshot: GALLERY is gui, ui, view, compare, regfind, main, main-empty, take, take-scanning or take-complete" >&2; exit 2 ;;
esac
[ -f "$exe" ] || { echo "screenshot: $exe is missing (build its test target first)" >&2; exit 1; }
for tool in xwd convert xdotool Xvfb; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (packages x11-apps, imagemagick, xdotool, xvfb)" >&2; exit 1; }
done
out_dir="$root/build/screenshots"
mkdir -p "$out_dir"

work="$(mktemp -d)"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  # The prefix's Wine server outlives the gallery by a few seconds, and with it its desktop, sized
  # for this screen: a screenshot taken meanwhile would fit its window to this screen, not its own.
  if [ -n "$app_pid" ]; then
    WINEPREFIX="$("$here/wine-prefix.sh" "$build")" timeout 20 wineserver -w 2>/dev/null || true
  fi
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_private_display screenshot "$work" || exit 1

# The gallery prints "ready" once its window has painted; the caption then ends in "(ready)".
mkfifo "$work/out"
(cd / && exec "$here/wine-run.sh" "$exe" "${gallery_args[@]}" </dev/null >"$work/out" 2>/dev/null) &
app_pid=$!
exec 4<"$work/out"
ready=""
while IFS= read -r -t 120 line <&4; do
  case "$line" in
    ready*) ready=yes; break ;;
  esac
done
[ -n "$ready" ] || { echo "screenshot: the gallery did not get ready" >&2; exit 1; }

window="$(xdotool search --onlyvisible --name "$title" | head -n 1)"
[ -n "$window" ] || { echo "screenshot: the gallery window was not found" >&2; exit 1; }
target="$out_dir/$name.png"
xwd -silent -id "$window" | convert xwd:- -alpha off "$target.tmp.png"
mv "$target.tmp.png" "$target"
echo "screenshot: $target"
