#!/usr/bin/env bash
# The release zip from the win32 build: its entries, stripped modules that still export exactly
# Linkage and ImportTable, the same bytes from two runs, and, unzipped into a simulator's folder
# and elsewhere, installed, checked and flown by panelhost.exe under Wine.
#   release_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
src="$1" build="$2" work="$3"
export WINEDEBUG=-all
fail() { echo "FAILED: $*" >&2; exit 1; }
rm -rf "$work" && mkdir -p "$work"

"$src/scripts/release.sh" "$build" "$work/a" > "$work/a.txt"
sleep 1  # a second apart, so that nothing stamped with the time can agree by chance
"$src/scripts/release.sh" "$build" "$work/b" > /dev/null
zip="$(head -1 "$work/a.txt")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ "$(basename "$zip")" = "Q90-gauges-$version.zip" ] || fail "zip named $(basename "$zip")"
cmp "$zip" "$work/b/$(basename "$zip")" || fail "two runs give different zips"

expected="Gauges/Lumet.LightSwitch.gau
Gauges/Nordel_HSI_Switch.gau
Gauges/Tarvex.Autopilot-Q90.gau
Gauges/Tarvex.Navs-Q90.gau
Gauges/j4gear.gau
Q90-README.txt
Q90-panel.cfg.txt
SHA256SUMS
Sound/Nordel_HSI_Switch.wav
panelhost.exe
sound/-apdisco.wav
sound/LevelWarning.wav"
[ "$(unzip -Z1 "$zip" | LC_ALL=C sort)" = "$expected" ] || fail "entries: $(unzip -Z1 "$zip")"

unpacked="$work/unpacked"
unzip -q "$zip" -d "$unpacked"
(cd "$unpacked" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
for f in Q90-README.txt Q90-panel.cfg.txt; do
  [ "$(grep -c $'\r$' "$unpacked/$f")" = "$(wc -l < "$unpacked/$f")" ] || fail "$f has lines without CRLF"
done
grep -qF "gauge03=Lumet.LightSwitch!Lumet.LightSwitch  by Ostrel, 20, 420" "$unpacked/Q90-README.txt" ||
  fail "the README lacks the panel.cfg lines"
for m in "$unpacked"/Gauges/*.gau; do
  ! i686-w64-mingw32-objdump -h "$m" | grep -q debug || fail "$m keeps debug sections"
  cmake -DMODULE="$m" -DKIND=pe -DOBJDUMP=i686-w64-mingw32-objdump -P "$src/tests/pe/check_module.cmake" > /dev/null ||
    fail "$m exports"
done

# A simulator's folder with an aircraft; its panel.cfg as it came, to compare at the end.
make_sim() {
  mkdir -p "$1/Aircraft/Q90 Test/panel" "$1/Gauges" "$1/Sound"
  printf '[Window Titles]\r\nWindow00=Main\r\n\r\n[Window00]\r\nsize_mm=640,480\r\ngauge00=Cessna!Airspeed, 1, 1\r\n\r\n[Vcockpit01]\r\ngauge00=Cessna!Clock, 1, 1\r\n' \
    > "$1/Aircraft/Q90 Test/panel/panel.cfg"
}
winpath() { echo "Z:$1"; }

# Unzipped into the simulator's folder, installed from there, checked and flown with the current
# folder at the simulator's root.
sim="$work/sim"
make_sim "$sim"
unzip -q -o "$zip" -d "$sim"
(cd "$sim" && wine panelhost.exe install "$(winpath "$sim")" --aircraft q90 > "$work/install.txt") || fail "install: $(cat "$work/install.txt")"
cp "$sim/Aircraft/Q90 Test/panel/panel.cfg" "$work/installed.cfg"
(cd "$sim" && wine panelhost.exe install "$(winpath "$sim")" --aircraft q90 > /dev/null) || fail "second install"
cmp "$sim/Aircraft/Q90 Test/panel/panel.cfg" "$work/installed.cfg" || fail "a second install changed panel.cfg"
grep -q "^gauge05=Nordel_HSI_Switch, 330, 420"$'\r'"$" "$sim/Aircraft/Q90 Test/panel/panel.cfg" || fail "panel.cfg lines"
(cd "$sim" && wine panelhost.exe check . --aircraft q90 > "$work/check.txt") || fail "check: $(cat "$work/check.txt")"
grep -q "loaded 5 of our gauges" "$work/check.txt" || fail "check loaded: $(cat "$work/check.txt")"
(cd "$sim" && wine panelhost.exe demo --gauges Gauges --folder . -o "$(winpath "$work/approach")" > /dev/null) ||
  fail "the approach from the simulator's folder"
grep -q EV_AUTO_FLIGHT "$work/approach/timeline.txt" || fail "the approach's timeline"

# Unzipped elsewhere: installed into another simulator's folder from there, then uninstalled.
sim2="$work/sim2"
make_sim "$sim2"
(cd "$sim2" && find . | sort) > "$work/tree-before.txt"
cp "$sim2/Aircraft/Q90 Test/panel/panel.cfg" "$work/original.cfg"
wine "$unpacked/panelhost.exe" install "$(winpath "$sim2")" --aircraft q90 > /dev/null || fail "install from elsewhere"
(cd "$sim2" && wine "$unpacked/panelhost.exe" check . --aircraft "Q90 Test" > "$work/check2.txt") || fail "check 2: $(cat "$work/check2.txt")"
wine "$unpacked/panelhost.exe" uninstall "$(winpath "$sim2")" --aircraft q90 > /dev/null || fail "uninstall"
cmp "$sim2/Aircraft/Q90 Test/panel/panel.cfg" "$work/original.cfg" || fail "uninstall did not give the panel.cfg back"
(cd "$sim2" && find . | sort) | diff "$work/tree-before.txt" - || fail "uninstall left files"
echo "release zip: $(stat -c %s "$zip") bytes, $(unzip -Z1 "$zip" | wc -l) entries; installed, checked and flown under Wine"
