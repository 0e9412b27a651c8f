#!/usr/bin/env bash
# Every folder includes only from itself and the folders below it; the engines never include one
# another. Prints each include that runs the wrong way and ends non-zero when there is one.
#
# Usage: scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The folders a folder may include from, besides itself. A window lives in its feature's
# window/ folder, above ui/ and beside nothing else. undo/ builds on two engines (the
# comparison it reverts and the .reg writer it reverts with), so it sits above both.
declare -A allowed=(
  [platform]=""
  [model]="platform"
  [snapshot]="platform model"
  [work]="platform model"
  [capture]="platform model snapshot work"
  [compare]="platform model snapshot work"
  [viewer]="platform model snapshot work"
  [regfind]="platform model work"
  [undo]="platform model snapshot work compare regfind"
  [settings]="platform model"
  [gui]="platform model"
  [ui]="platform model work gui"
  [window]="platform model snapshot work settings gui ui"
  [app]="platform model snapshot work capture compare viewer regfind undo settings gui ui window"
  [cli]="platform model snapshot work capture compare viewer regfind undo settings"
)

status=0
while IFS= read -r -d '' file; do
  folder="${file%%/*}"
  layer="$folder"
  case "$file" in */window/*) layer=window ;; esac
  [ -n "${allowed[$layer]+set}" ] || continue
  while IFS= read -r target; do
    dep="${target%%/*}"
    case "$target" in */window/*) dep=window ;; esac
    [ "$dep" = "$layer" ] && continue
    [ "$layer" = window ] && [ "$dep" = "$folder" ] && continue
    case " ${allowed[$layer]} " in *" $dep "*) continue ;; esac
    echo "check-layers: $file includes $target"
    status=1
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(git ls-files -z -- '*.h' '*.cpp')
[ $status -eq 0 ] && echo "check-layers: every include runs downwards"
exit $status
