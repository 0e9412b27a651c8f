#!/usr/bin/env bash
# Installs what the browser tests need, only when they are about to run: Debian's Chromium and,
# when a folder is given, the npm package that drives it (playwright-core, which never
# downloads a browser of its own). Safe to run again: it only does what is missing.
# Exits 77 when Chromium cannot be installed on this machine, so that a test can skip.
set -euo pipefail

node_dir="${1:-}"
playwright_version=1.66.1

if ! command -v chromium >/dev/null 2>&1; then
  sudo_cmd=""
  # A test run has no one to type a password: there sudo must not wait for one.
  if [ "$(id -u)" -ne 0 ]; then
    if [ -t 1 ]; then sudo_cmd="sudo"; else sudo_cmd="sudo -n"; fi
  fi
  echo "setup-browser: installing chromium"
  # Other set-up may hold the package lock for a while; wait for it rather than fail.
  if ! { $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 update -qq &&
         DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
           --no-install-recommends chromium >/dev/null; }; then
    echo "setup-browser: chromium could not be installed" >&2
    exit 77
  fi
  command -v chromium >/dev/null 2>&1 || exit 77
fi

if [ -n "$node_dir" ] && [ ! -f "$node_dir/node_modules/playwright-core/package.json" ]; then
  command -v npm >/dev/null 2>&1 || { echo "setup-browser: npm is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  echo "setup-browser: installing playwright-core $playwright_version into $node_dir"
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-save --no-package-lock --no-audit --no-fund --silent \
    "playwright-core@$playwright_version"
fi
