#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine and ends with its exit
# code. The prefix is HALVEXA_WINEPREFIX when set (scripts/test-wine.sh sets it), otherwise
# the one of the build folder the program belongs to, made on first use.
#
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The build folder is the nearest folder above the program that holds a CMakeCache.txt.
build_folder_of() {
  local dir
  dir="$(cd "$(dirname "$1")" 2>/dev/null && pwd)" || dir="$PWD"
  while [ "$dir" != "/" ]; do
    [ -f "$dir/CMakeCache.txt" ] && { echo "$dir"; return; }
    dir="$(dirname "$dir")"
  done
  echo "$here/../build/windows"
}

if [ -n "${HALVEXA_WINEPREFIX:-}" ]; then
  export WINEPREFIX="$HALVEXA_WINEPREFIX"
else
  WINEPREFIX="$("$here/wine-prefix.sh" "$(build_folder_of "${1:-.}")")"
  export WINEPREFIX
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

exec wine "$@"
