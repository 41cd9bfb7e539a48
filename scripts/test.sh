#!/usr/bin/env bash
# Every test: native, native with ASan + UBSan, native with TSan, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-q90}"
# A first Wine start creates its prefix; do it once, before tests run in parallel.
wineboot -i >/dev/null 2>&1 || true

status=0
# The code follows .clang-format.
echo "=== format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror || status=1

# The fuzz build whole (clang + libFuzzer, ASan + UBSan: clang's warnings on every file), then the
# wave reader fuzzed for a bounded time from the seeds the seed writer makes.
echo "=== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz || status=1
build/fuzz/tests/fuzz/wave_fuzz_seeds build/fuzz/wave_seeds
mkdir -p build/fuzz/wave_corpus
build/fuzz/tests/fuzz/wave_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ build/fuzz/wave_corpus build/fuzz/wave_seeds || status=1

for preset in native native-asan native-tsan win32; do
  echo "=== $preset"
  start=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "=== $preset configured and built in $((SECONDS - start)) s"
  if [ "$preset" = win32 ]; then
    # DirectSound under Wine plays to ALSA's default device: here a file over the null sink, so
    # the Windows sound tests have a device to hear (and nothing reaches a speaker).
    printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' \
      "$PWD/build/win32/alsa-out.raw" > build/win32/asound-test.conf
    ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$PWD/build/win32/asound-test.conf" \
      ctest --preset "$preset" -j2 || status=1
  else
    ctest --preset "$preset" -j2 || status=1
  fi
  # The instruction budgets of BENCHMARKS.md, counted on the native build just made.
  if [ "$preset" = native ]; then
    echo "=== budgets"
    BUDGET_NO_BUILD=1 scripts/bench_budget.sh || status=1
  fi
done
# The release zip from the win32 build (its own checks ran above as the test release.zip).
echo "=== release"
scripts/release.sh build/win32 dist || status=1
# Where Wine cannot run 32-bit programs (some virtual machines), the win32 test programs are built
# and listed as skipped; the module checks above still read the built DLLs.
exit $status
