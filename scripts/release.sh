#!/usr/bin/env bash
# Makes the release zip from a win32 build, laid out as the simulator's folder:
#   scripts/release.sh [BUILD_DIR [OUT_DIR]]      (default: build/win32, dist)
# writes OUT_DIR/Q90-gauges-<version>.zip. The same build gives the same zip, byte for byte:
# fixed file times, order and permissions, no extra fields.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build/win32}" && pwd)"
out="${2:-$here/dist}"
export TZ=UTC LC_ALL=C

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || { echo "release.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }
modules=(Tarvex.Navs-Q90 Tarvex.Autopilot-Q90 j4gear Lumet.LightSwitch Nordel_HSI_Switch)

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/root"
mkdir -p "$root/Gauges" "$root/sound" "$root/Sound"
# strip stamps each PE header with this time, not the time it runs.
export SOURCE_DATE_EPOCH=946684800
for m in "${modules[@]}"; do
  i686-w64-mingw32-strip --strip-all -o "$root/Gauges/$m.gau" "$build/gauges/$m.gau"
done
i686-w64-mingw32-strip --strip-all -o "$root/panelhost.exe" "$build/host/panelhost.exe"
# The gauges open these names relative to the simulator's folder.
cp "$build/gauges/Sound/-apdisco.wav" "$build/gauges/Sound/LevelWarning.wav" "$root/sound/"
cp "$build/gauges/Sound/Nordel_HSI_Switch.wav" "$root/Sound/"

# Plain text with the simulator's CRLF line ends; the README quotes the panel.cfg lines.
crlf() { sed 's/\r$//; s/$/\r/'; }
crlf < "$here/docs/release/Q90-panel.cfg.txt" > "$root/Q90-panel.cfg.txt"
lines="$(sed 's/^/       /' "$here/docs/release/Q90-panel.cfg.txt")"
awk -v version="$version" -v lines="$lines" \
  '{ gsub(/@VERSION@/, version); if ($0 == "@PANEL_LINES@") print lines; else print }' \
  "$here/docs/release/Q90-README.txt" | crlf > "$root/Q90-README.txt"

(cd "$root" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort | xargs -d '\n' sha256sum > SHA256SUMS)

# Fixed times and permissions, folders left out of the listing (unzip makes them).
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/panelhost.exe"
mkdir -p "$out"
zip_file="$(cd "$out" && pwd)/Q90-gauges-$version.zip"
rm -f "$zip_file"
(cd "$root" && find . -type f | sed 's|^\./||' | sort | zip -X -D -q "$zip_file" -@)
echo "$zip_file"
(cd "$root" && find . -type f | sed 's|^\./||' | sort | while read -r f; do
  printf '  %-32s %8d bytes\n' "$f" "$(stat -c %s "$f")"
done)
printf '  %-32s %8d bytes\n' "(the zip)" "$(stat -c %s "$zip_file")"
