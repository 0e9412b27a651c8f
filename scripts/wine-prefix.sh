#!/usr/bin/env bash
# Makes sure BUILD_DIR/wineprefix is a complete Wine prefix that looks like Windows 11 23H2 to
# the programs: Windows 10 version values with build 22631 (as the registry of such a machine
# holds them), Wine's own fonts, and the replacements that give GDI and GDI+ the families the
# windows ask for. A prefix that is already complete is reused as it is.
#
# The prefix is built in a folder next to it and renamed into place only when it is finished,
# so an interrupted run never leaves a half-made prefix under the final name.
#
# Usage: scripts/wine-prefix.sh BUILD_DIR   (prints the prefix's path)
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
mkdir -p "$1"
build="$(cd "$1" && pwd)"
prefix="$build/wineprefix"
stamp_file="$prefix/.halvexa-prefix"

# Applied with one `reg import` after winecfg has set the version (winecfg writes its own
# CurrentVersion values, which these replace). The WineDbg value makes a crashing test print
# its backtrace instead of waiting for someone to close a crash dialog. Unmanaged X11 windows:
# under Xvfb there is no window manager, and Wine waits two seconds for one each time a managed
# window is hidden or destroyed.
reg_text='REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion]
"ProductName"="Windows 10 Pro"
"CurrentBuildNumber"="22631"
"CurrentBuild"="22631"
"DisplayVersion"="23H2"
"UBR"=dword:00001049

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Segoe UI"="DejaVu Sans"
"Consolas"="DejaVu Sans Mono"
"Arial"="Liberation Sans"
"Courier New"="Liberation Mono"
"Times New Roman"="Liberation Serif"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
'
# A prefix made by an older recipe is made again.
stamp="halvexa-prefix $(printf '%s' "$reg_text" | sha256sum | cut -c1-16)"

is_complete() { [ -f "$stamp_file" ] && [ "$(cat "$stamp_file")" = "$stamp" ]; }

if is_complete; then
  echo "$prefix"
  exit 0
fi

# Two runs on one build folder must not build the same prefix at once.
exec 9>"$build/wineprefix.lock"
flock 9
if is_complete; then
  echo "$prefix"
  exit 0
fi

# Left over from a run that was killed outright; nobody else builds while the lock is held.
rm -rf "$build"/wineprefix.new.* "$build"/wineprefix.old.*
work="$(mktemp -d "$build/wineprefix.new.XXXXXX")"
cleanup() {
  # The server of an unfinished prefix must not outlive it.
  if [ -d "$work" ]; then
    WINEPREFIX="$work" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export WINEPREFIX="$work"
export WINEDEBUG=-all
# No Mono or Gecko installer: nothing here needs them, and their prompt would wait for a user.
export WINEDLLOVERRIDES="mscoree,mshtml="
# An .exe in the current folder named like a Wine tool would run instead of it.
cd "$work"

started=$SECONDS
echo "wine-prefix: creating $prefix" >&2
# Wine's servers and services outlive the commands that start them; they must not hold the lock.
wineboot -i >/dev/null 2>&1 9>&-
wineserver -w 9>&-
winecfg -v win10 >/dev/null 2>&1 9>&-

reg_file="$work/drive_c/halvexa-prefix.reg"
printf '%s' "$reg_text" >"$reg_file"
wine reg import 'C:\halvexa-prefix.reg' >/dev/null 2>&1 9>&- ||
  { echo "wine-prefix: importing the registry values failed" >&2; exit 1; }
rm -f "$reg_file"

fonts_dir="$work/drive_c/windows/Fonts"
mkdir -p "$fonts_dir"
if compgen -G "/usr/share/wine/fonts/*" >/dev/null; then
  cp -a /usr/share/wine/fonts/. "$fonts_dir/"
else
  echo "wine-prefix: /usr/share/wine/fonts is empty (package fonts-wine missing?)" >&2
fi

# The registry reaches its files when the server ends.
wineserver -w 9>&-
grep -q '"CurrentBuild"="22631"' "$work/system.reg" ||
  { echo "wine-prefix: the Windows version values did not reach the registry" >&2; exit 1; }

printf '%s\n' "$stamp" >"$work/.halvexa-prefix"
if [ -e "$prefix" ]; then
  old="$(mktemp -d "$build/wineprefix.old.XXXXXX")"
  mv -T "$prefix" "$old"
  rm -rf "$old"
fi
mv -T "$work" "$prefix"
echo "wine-prefix: ready in $((SECONDS - started)) s" >&2
echo "$prefix"
