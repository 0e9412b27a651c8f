#!/usr/bin/env bash
# Renders every page of the user guide in headless Chromium, for a look at how it comes out.
# Usage: scripts/help-screenshots.sh [OUTPUT_FOLDER]   (default: build/screenshots/help)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="${1:-$root/build/screenshots/help}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

"$here/setup-browser.sh"

profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT

for page in index snapshots compare registry background questions; do
  chromium --headless --disable-gpu --no-sandbox --disable-background-networking \
    --disable-component-update --disable-sync --no-first-run --hide-scrollbars \
    --user-data-dir="$profile/$page" --window-size=1200,1800 \
    --screenshot="$out/$page.png" "file://$root/resources/help/$page.html" >/dev/null 2>&1
  echo "$out/$page.png"
done
