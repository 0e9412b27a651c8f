#!/usr/bin/env bash
# The one run command: set-up, the Windows build of halvexa-cli, the Wine prefix, then Halvexa's
# main job on this machine: a full snapshot (every registry root, every fixed drive, all
# programs, services and drivers) as Wine presents the machine, written into BUILD_DIR/snapshots.
# Prints the progress, then the new file's path and its summary, then the time taken.
#
# Usage: scripts/run.sh [BUILD_DIR]   (default: build/windows)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${1:-$here/build/windows}"
jobs="$(nproc 2>/dev/null || echo 2)"

"$here/scripts/setup.sh"

echo "== windows build (halvexa-cli)"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target halvexa-cli
build="$(cd "$build" && pwd)"

echo "== wine prefix"
prefix="$("$here/scripts/wine-prefix.sh" "$build")"
echo "$prefix"

snapshots="$build/snapshots"
mkdir -p "$snapshots"
export HALVEXA_WINEPREFIX="$prefix"
folder="$(WINEPREFIX="$prefix" WINEDEBUG=-all winepath -w "$snapshots" 2>/dev/null)"
[ -n "$folder" ] || { echo "run: no Windows path for $snapshots" >&2; exit 1; }

echo "== full snapshot of this machine under Wine into $folder"
started=$SECONDS
status=0
"$here/scripts/wine-run.sh" "$build/cli/halvexa-cli.exe" snapshot --name "Full snapshot" --folder "$folder" ||
  status=$?
echo "== run: halvexa-cli ended with exit code $status after $((SECONDS - started)) s"
exit $status
