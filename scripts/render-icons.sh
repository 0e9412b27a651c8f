#!/usr/bin/env bash
# Renders the command icons and the logo from their SVG sources in resources/icons into the
# PNGs that resources/Icons.rc embeds. The PNGs are committed, so a build never needs this;
# run it after changing an SVG.
#
# Every command icon becomes NAME-32.png and NAME-64.png, plus a disabled look NAME-d-32.png
# and NAME-d-64.png made from the same drawing with the disabled colours of the palette:
# teal and amber lines to the disabled text grey, amber areas to the border grey, the light
# tint to the disabled fill. The logo has no disabled look and is rendered at 40 and 80 pixels.
#
# Usage: scripts/render-icons.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
icons="$here/resources/icons"
out="$icons/png"

if ! command -v rsvg-convert >/dev/null 2>&1; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "render-icons: installing librsvg2-bin"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
    librsvg2-bin >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

render() {  # SVG SIZE PNG
  rsvg-convert --width "$2" --height "$2" --format png --output "$3" "$1"
}

disabled_look() {  # SVG -> the same drawing in the disabled colours, on stdout
  sed -e 's/#0F5F66/#A9B6B9/gI' -e 's/stroke="#E89B2D"/stroke="#A9B6B9"/gI' \
    -e 's/fill="#E89B2D"/fill="#D8E2E4"/gI' -e 's/#EEF6F7/#EEF1F2/gI' "$1"
}

for svg in "$icons"/*.svg; do
  name="$(basename "$svg" .svg)"
  if [ "$name" = logo ]; then
    render "$svg" 40 "$out/logo-40.png"
    render "$svg" 80 "$out/logo-80.png"
    continue
  fi
  disabled_look "$svg" >"$work/$name-d.svg"
  for size in 32 64; do
    render "$svg" "$size" "$out/$name-$size.png"
    render "$work/$name-d.svg" "$size" "$out/$name-d-$size.png"
  done
done
echo "render-icons: $(find "$out" -name '*.png' | wc -l) images in $out"
