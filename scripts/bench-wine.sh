#!/usr/bin/env bash
# Runs the Wine timing harnesses of a Windows build (bench/wine; the windows preset builds them)
# in the build folder's own prefix, with one Wine server kept alive for the whole run so that
# start-up costs stay out of the figures. Each harness prints its own times and ratio. Stops
# only what it started.
#
# Usage: scripts/bench-wine.sh BUILD_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ -f "$1/CMakeCache.txt" ] || { echo "bench-wine: $1 is not a configured build folder" >&2; exit 2; }
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=private-display.sh
. "$here/private-display.sh"

WINEPREFIX="$("$here/wine-prefix.sh" "$build")"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

server_pid=""
work="$(mktemp -d)"
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    wineserver -k >/dev/null 2>&1 || true
    wait "$server_pid" 2>/dev/null || true
  fi
  stop_private_display
  rm -rf "$work"
}
trap cleanup EXIT
# The grid harness draws into a real window.
start_private_display bench-wine "$work" || exit 1
wineserver -f -p </dev/null >/dev/null 2>&1 &
server_pid=$!
# An .exe in the current folder named like a Wine tool would run instead of it.
(cd / && wine cmd /c exit </dev/null >/dev/null 2>&1) || true

harness() {
  local exe="$build/bench/wine/$1.exe"
  [ -f "$exe" ] || { echo "bench-wine: $exe is missing (build the windows preset first)" >&2; return 1; }
  shift
  (cd / && wine "$exe" "$@" </dev/null)
}

status=0

# --- Grid: SetRowCount(500000) with a full repaint, a page down and a jump to the end, each
# against repainting a grid that holds only the visible rows.
harness bench_grid || status=1

# --- View snapshot: refreshing a category (model and window) against the browser's Count plus
# LoadPage, and Next and Previous at the end of 1,000,000 files against the start. Uses the
# comparison benchmarks' snapshot, written once into the prefix's temporary folder.
harness bench_view_snapshot || status=1

# --- Compare window: 500,000 rows of a comparison of two generated snapshots (made once in the
# prefix's temporary folder): first showing and a refill against the bare filter loop, paging
# against a 30-row window, and the private bytes against the row store's budget.
harness bench_compare_window || status=1

# --- Comparison: CompareSnapshotsToSink on the generated 1,000,000-file / 1,000,000-value pair
# against a bare read of both files in index order and against the comparison by SQL
# statements, in one run; then each of the three alone in a process of its own for its peak
# memory. The pair is written once into the prefix's temporary folder.
harness bench_compare_pair || status=1
for measure in bare walk statements; do harness bench_compare_pair "" "$measure" || status=1; done

# --- Find in Registry window: 20,000 hits (its limit): the fill and Tick all / Untick all
# against a bare list view doing the same, and paging against the window holding 30 hits.
harness bench_regfind_window || status=1

# --- Main window: RefreshList on a folder of 500 snapshot files against ListSnapshots alone, and
# RunCompare on a pair of 500,000 rows until the Compare window is painted against
# CompareSnapshots, ClassifyAll and SortDiffRows run bare (the pair is the Compare window's).
harness bench_main_window || status=1

# --- Start-up: Halvexa.exe until its main window is painted with 100 snapshots listed (and with
# none), against the smallest Win32 program showing one empty window, alternating.
harness bench_startup || status=1

# --- File walk: ScanFiles against a bare FindFirstFileExW walk over 200,000 files in 20,000
# folders (20 folders of 10 files and 999 subfolders of 10 files each), made once on the Linux
# side in the build folder and reached through drive Z:, so that the test prefix (whose drive C
# tests walk and which is copied below) stays small. Built under another name and renamed, so
# an interrupted run never leaves a partial tree behind.
tree="$build/benchtree"
if [ ! -d "$tree" ]; then
  echo "bench-wine: making $tree"
  rm -rf "$tree.new"
  python3 - "$tree.new" <<'PY'
import os, sys
root = sys.argv[1]
def files(folder):
    for n in range(10):
        with open(os.path.join(folder, "file%d.txt" % n), "w") as f:
            f.write("x" * n)
for top in range(20):
    folder = os.path.join(root, "top%02d" % top)
    os.makedirs(folder)
    files(folder)
    for sub in range(999):
        child = os.path.join(folder, "sub%03d" % sub)
        os.mkdir(child)
        files(child)
PY
  mv "$tree.new" "$tree"
fi
harness bench_file_walk "Z:${tree//\//\\}" || status=1

# --- Registry walk: ScanRegistry against two bare walks over HKLM, HKCU and HKU, in a copy of
# the prefix whose registry holds 300,000 generated keys more (HalvexaBench under HKLM\Software
# and HKCU\Software, 750,000 values of the common types, some larger than a page), so that the
# test prefix stays small. Made once, under another name, and renamed when complete.
bench_prefix="$build/benchprefix"
bench_recipe="halvexa-bench-registry 1"
if [ "$(cat "$bench_prefix/.halvexa-bench-registry" 2>/dev/null)" != "$bench_recipe" ]; then
  echo "bench-wine: making $bench_prefix"
  rm -rf "$bench_prefix" "$bench_prefix.new"
  # The server saves the registry by writing a new file and renaming it, so a copy taken while
  # it runs holds complete files.
  cp -a "$WINEPREFIX" "$bench_prefix.new"
  reg_file="$build/benchprefix-registry.reg"
  python3 - "$reg_file" <<'PY'
import sys
out = open(sys.argv[1], "w", newline="\r\n")
out.write("REGEDIT4\n\n")
def key(root, group, item):
    out.write("[%s\\Software\\HalvexaBench\\Group%03d\\Item%04d]\n" % (root, group, item))
    kind = item % 6
    if kind >= 1:
        out.write('@="Item %d of group %d"\n' % (item, group))
    if kind >= 2:
        out.write('"InstallLocation"="C:\\\\Program Files\\\\Vendor %03d\\\\Product %04d"\n' % (group, item))
        out.write('"Flags"=dword:%08x\n' % (item * 2654435761 % 2**32))
    if kind >= 3:
        out.write('"Blob"=hex:' + ",".join("%02x" % ((item + i) % 256) for i in range(16)) + "\n")
    if kind >= 4:
        out.write('"Stamp"=hex(b):' + ",".join("%02x" % ((group * item + i) % 256) for i in range(8)) + "\n")
    if kind >= 5:
        out.write('"Display Name With A Longer Name Than Most"="Component number %d"\n' % item)
    if item % 200 == 7:
        out.write('"Large"=hex:' + ",".join("%02x" % (i % 256) for i in range(6000)) + "\n")
    out.write("\n")
for group in range(250):
    for item in range(1000):
        key("HKEY_LOCAL_MACHINE", group, item)
for group in range(50):
    for item in range(1000):
        key("HKEY_CURRENT_USER", group, item)
out.close()
PY
  started=$SECONDS
  (cd / && WINEPREFIX="$bench_prefix.new" wine reg import "Z:${reg_file//\//\\}" </dev/null >/dev/null)
  # The registry reaches the prefix's files when its server ends.
  WINEPREFIX="$bench_prefix.new" wineserver -w
  rm -f "$reg_file"
  echo "$bench_recipe" >"$bench_prefix.new/.halvexa-bench-registry"
  mv "$bench_prefix.new" "$bench_prefix"
  echo "bench-wine: registry enlarged in $((SECONDS - started)) s"
fi
WINEPREFIX="$bench_prefix" harness bench_registry_walk || status=1
# --- Registry search: SearchRegistry over HKLM and HKCU of the same enlarged prefix, for a word
# that matches little, against a bare walk that makes the same registry calls.
WINEPREFIX="$bench_prefix" harness bench_reg_search || status=1
WINEPREFIX="$bench_prefix" wineserver -w

# --- Comparison of two captures of the enlarged prefix (registry and applications): one taken
# as it is, one after an install-like change made in a throwaway copy of it (1,000 keys with
# 3,000 values added, 334 keys with a changed and an added value, two groups of 1,000 keys
# deleted). Made once, under another name, and renamed when complete.
pair="$build/benchpair"
pair_recipe="halvexa-bench-pair 1 ($bench_recipe)"
if [ "$(cat "$pair/.halvexa-bench-pair" 2>/dev/null)" != "$pair_recipe" ]; then
  echo "bench-wine: making $pair"
  rm -rf "$pair" "$pair.new" "$bench_prefix.changed"
  mkdir -p "$pair.new"
  capture() {
    (cd / && WINEPREFIX="$1" wine "$build/cli/halvexa-cli.exe" snapshot --name "$2" --folder "Z:${pair//\//\\}.new" \
      --registry all --drives none --apps all </dev/null >/dev/null)
    mv "$pair.new/"*" - $2.hxsnap" "$pair.new/$2.hxsnap"
  }
  capture "$bench_prefix" older
  WINEPREFIX="$bench_prefix" wineserver -w
  cp -a "$bench_prefix" "$bench_prefix.changed"
  python3 - "$pair.new/change.reg" <<'PY'
import sys
out = open(sys.argv[1], "w", newline="\r\n")
out.write("REGEDIT4\n\n")
for item in range(1000):
    out.write("[HKEY_LOCAL_MACHINE\\Software\\HalvexaBench\\Group250\\Item%04d]\n" % item)
    out.write('@="New item %d"\n"Flags"=dword:%08x\n"Path"="C:\\\\New\\\\%d"\n\n' % (item, item, item))
for item in range(0, 1000, 3):
    out.write("[HKEY_LOCAL_MACHINE\\Software\\HalvexaBench\\Group000\\Item%04d]\n" % item)
    out.write('"Flags"=dword:%08x\n"Extra"="x"\n\n' % (item + 7))
out.write("[-HKEY_LOCAL_MACHINE\\Software\\HalvexaBench\\Group001]\n\n")
out.write("[-HKEY_CURRENT_USER\\Software\\HalvexaBench\\Group049]\n\n")
out.close()
PY
  change="$pair.new/change.reg"
  (cd / && WINEPREFIX="$bench_prefix.changed" wine reg import "Z:${change//\//\\}" </dev/null >/dev/null)
  capture "$bench_prefix.changed" newer
  WINEPREFIX="$bench_prefix.changed" wineserver -w
  rm -rf "$bench_prefix.changed" "$change"
  echo "$pair_recipe" >"$pair.new/.halvexa-bench-pair"
  mv "$pair.new" "$pair"
fi
winpair="Z:${pair//\//\\}"
WINEPREFIX="$bench_prefix" harness bench_compare_pair --pair "$winpair\\older.hxsnap" "$winpair\\newer.hxsnap" || status=1
for measure in bare walk statements; do
  WINEPREFIX="$bench_prefix" harness bench_compare_pair --pair "$winpair\\older.hxsnap" "$winpair\\newer.hxsnap" \
    "$measure" || status=1
done
WINEPREFIX="$bench_prefix" wineserver -w

exit $status
