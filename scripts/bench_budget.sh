#!/usr/bin/env bash
# The instruction budgets of BENCHMARKS.md, counted with callgrind on the native build: each row
# runs one small program from bench/ under callgrind, counts the instructions of one function's
# calls (everything it calls included), takes away the self cost of the functions that stand in
# for the host, divides by the units the program ran, and fails when that figure exceeds the
# row's budget by more than 20 %. Time ratios are reported in BENCHMARKS.md, not checked here.
#
#   scripts/bench_budget.sh              build what the rows need (native preset), then check
#   BUDGET_NO_BUILD=1 scripts/bench_budget.sh      check the programs already built
#
# Exit status: 0 every row within its budget, 1 a row over it or a row that could not be counted.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/native
tolerance=20  # percent over the budget that still passes

# One row a line: name | budget | units | function counted | stand-ins (a regular expression of
# function names whose self cost is not the row's, or obj: and one of object files, or -) |
# command, from the build folder.
rows() {
  cat <<'EOF'
radio_frame          | 18     | 1000 | bench_measured_update | ^bench_service_ | bench/frame_bench gauges/Tarvex.Navs-Q90.gau
autopilot_busiest    | 270    | 1000 | bench_measured_update | ^bench_service_ | bench/autopilot_bench every_step gauges/Tarvex.Autopilot-Q90.gau
autopilot_windows    | 780    | 1000 | bench_measured_update | ^bench_service_ | bench/autopilot_bench every_step gauges/Tarvex.Autopilot-Q90.gau elements
path_lookup          | 520    | 6000 | bench_sixty_lookups   | -               | bench/lookup_bench --lookups 100
wave_read_request    | 860    | 8000 | *one_pass_wave*       | -               | bench/wave_bench --pass=wave 10
sound_play           | 275000 | 20   | *play_and_unload*     | -               | bench/sound_bench --plays 20
host_frame           | 2440   | 1000 | *one_q90_frame*       | obj:\.gau$      | bench/host_bench --q90-frames 1000
cockpit_png_scale1   | 9800000 | 10  | *one_cockpit_png*     | -               | bench/host_bench --pictures 10 1
cockpit_png_scale2   | 28200000 | 10 | *one_cockpit_png*     | -               | bench/host_bench --pictures 10 2
EOF
}

if [[ -z "${BUDGET_NO_BUILD:-}" ]]; then
  cmake --preset native >/dev/null
  cmake --build --preset native -j2 --target frame_bench autopilot_bench lookup_bench wave_bench sound_bench \
    host_bench gauge_navs gauge_autopilot gauge_gear gauge_light_switch gauge_hsi_switch >/dev/null
fi

command -v valgrind >/dev/null || { echo "bench_budget: valgrind is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
printf '%-20s %12s %10s %8s  %s\n' row figure budget over result
while IFS='|' read -r name budget units function standins command; do
  name=$(echo "$name" | xargs)
  budget=$(echo "$budget" | xargs)
  units=$(echo "$units" | xargs)
  function=$(echo "$function" | xargs)
  standins=$(echo "$standins" | xargs)
  command=$(echo "$command" | xargs)
  out="$work/$name.out"
  if ! (cd "$build" && valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$function" \
    --callgrind-out-file="$out" $command >"$work/$name.log" 2>&1); then
    echo "$name: the program failed (callgrind log: $(tail -1 "$work/$name.log"))" >&2
    status=1
    continue
  fi
  if [[ "$standins" == obj:* ]]; then
    # Stand-ins by object (the modules' own code, say): the self costs in callgrind's own output,
    # each function's cost lines under the object that holds it; a call's line is its callee's.
    figure=$(awk -v objects="${standins#obj:}" -v units="$units" '
      function object_name(s) {
        if (match(s, /^\([0-9]+\)/)) {
          id = substr(s, 1, RLENGTH); rest = substr(s, RLENGTH + 1); sub(/^ /, "", rest)
          if (rest != "") names[id] = rest
          return names[id]
        }
        return s
      }
      /^ob=/ { current = object_name(substr($0, 4)); next }
      /^cob=/ { object_name(substr($0, 5)); next }
      /^calls=/ { call = 1; next }
      /^[0-9+*-]/ {
        if (call) { call = 0; next }
        total += $2; counted = 1
        if (current ~ objects) host += $2
      }
      END { if (!counted) exit 1; printf "%.1f", (total - host) / units }' "$out") || {
      echo "$name: no counts in the callgrind output" >&2
      status=1
      continue
    }
  else
    # callgrind_annotate lists the total, then each function's self cost, "Ir  file:function".
    figure=$(callgrind_annotate "$out" 2>/dev/null | awk -v standins="$standins" -v units="$units" '
      /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
      / file:function/ { listing = 1; next }
      listing && /^$/ { listing = 0 }  # the listing ends before the annotated sources
      listing && NF >= 2 && $1 ~ /^[0-9,]+$/ {
        n = $1; gsub(",", "", n)
        fn = $0; sub(/^ *[0-9,]+ *(\([^)]*\))? */, "", fn); sub(/^[^:]*:/, "", fn)
        if (standins != "-" && fn ~ standins) host += n
      }
      END { if (total == "") exit 1; printf "%.1f", (total - host) / units }') || {
      echo "$name: no counts in the callgrind output" >&2
      status=1
      continue
    }
  fi
  over=$(awk -v f="$figure" -v b="$budget" 'BEGIN { printf "%+.0f%%", (f - b) * 100 / b }')
  if awk -v f="$figure" -v b="$budget" -v t="$tolerance" 'BEGIN { exit !(f > b * (1 + t / 100)) }'; then
    result=FAIL
    status=1
  else
    result=ok
  fi
  printf '%-20s %12s %10s %8s  %s\n' "$name" "$figure" "$budget" "$over" "$result"
done < <(rows)
exit $status
