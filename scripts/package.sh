#!/usr/bin/env bash
# Builds the release configuration of both programs and writes the zip a Windows user
# downloads: dist/Halvexa-VERSION-x64.zip with Halvexa.exe, halvexa-cli.exe, LICENSE.txt and
# README.txt in one folder. The zip is written under a temporary name and moved into place, so
# a failed run never leaves a half-written archive under the final name.
#
# Usage: scripts/package.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="$(nproc 2>/dev/null || echo 2)"

"$here/scripts/setup.sh"

version="$(sed -n 's/^#define HALVEXA_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\).*/\2/p' model/uVersion.h | paste -sd.)"
[ -n "$version" ] || { echo "package: no version in model/uVersion.h" >&2; exit 1; }

echo "== release build $version"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target Halvexa halvexa-cli

build="$here/build/release"
exe="$(find "$build" -name Halvexa.exe -type f | head -n 1)"
cli="$(find "$build" -name halvexa-cli.exe -type f | head -n 1)"
[ -n "$exe" ] && [ -n "$cli" ] || { echo "package: the release build made no Halvexa.exe or halvexa-cli.exe" >&2; exit 1; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
folder="$stage/Halvexa-$version-x64"
mkdir "$folder"
cp "$exe" "$cli" "$folder/"
x86_64-w64-mingw32-strip "$folder/Halvexa.exe" "$folder/halvexa-cli.exe"
# Windows users open these in Notepad: CRLF line ends.
sed 's/$/\r/' LICENSE.txt >"$folder/LICENSE.txt"
sed 's/$/\r/' resources/dist/README.txt >"$folder/README.txt"

mkdir -p dist
zip="dist/Halvexa-$version-x64.zip"
partial="$here/dist/.Halvexa-$version-x64.zip.partial"
trap 'rm -rf "$stage" "$partial"' EXIT
(cd "$stage" && cmake -E tar cf "$partial" --format=zip "Halvexa-$version-x64")
mv -f "$partial" "$zip"
echo "package: $zip"
(cd "$stage" && cmake -E tar tf "$here/$zip")
