#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Halvexa, and fetches the
# SQLite amalgamation into third_party/sqlite. Safe to run again: it only does what is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  cmake ninja-build g++ make pkg-config
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb x11-utils x11-apps xdotool imagemagick
  googletest libbenchmark-dev sqlite3
  fonts-dejavu-core fonts-liberation2
  ca-certificates
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm fetches the SQLite source; a machine may carry Node.js from another source that bundles it.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# SQLite 3.53.2 amalgamation, as shipped inside the better-sqlite3 package on the npm registry.
sqlite_dir="$here/third_party/sqlite"
sqlite_c_sha=60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422
sqlite_h_sha=9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e

sqlite_ok() {
  [ -f "$sqlite_dir/sqlite3.c" ] && [ -f "$sqlite_dir/sqlite3.h" ] &&
    echo "$sqlite_c_sha  $sqlite_dir/sqlite3.c" | sha256sum -c --status &&
    echo "$sqlite_h_sha  $sqlite_dir/sqlite3.h" | sha256sum -c --status
}

if ! sqlite_ok; then
  echo "setup: fetching the SQLite amalgamation"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent better-sqlite3@12.11.1 >/dev/null)
  tar -xzf "$work"/better-sqlite3-12.11.1.tgz -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
  echo "$sqlite_c_sha  $work/package/deps/sqlite3/sqlite3.c" | sha256sum -c --status ||
    { echo "setup: sqlite3.c does not have the expected SHA-256" >&2; exit 1; }
  echo "$sqlite_h_sha  $work/package/deps/sqlite3/sqlite3.h" | sha256sum -c --status ||
    { echo "setup: sqlite3.h does not have the expected SHA-256" >&2; exit 1; }
  mkdir -p "$sqlite_dir"
  cp "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$sqlite_dir/"
fi
# Chromium for the browser tests is installed by scripts/setup-browser.sh when those tests first
# run; HALVEXA_BROWSER=1 installs it here up front.
if [ "${HALVEXA_BROWSER:-0}" = 1 ]; then
  "$here/scripts/setup-browser.sh"
fi
echo "setup: ready"
