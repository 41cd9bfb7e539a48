// The radio panel's install looks up its sixty announcement files ("Sound\CD_Music_3.wav" and so
// on) through the platform's case-blind path lookup. Against the floor of sixty plain stat calls
// of the same files, by their Linux names:
//
//   lookup_bench                       Google Benchmark; LookupVsStat reports lookup_to_stat, the
//                                      ratio of the two CPU times, pass by pass in turn
//   lookup_bench --lookups N           N passes of sixty lookups only, for callgrind:
//     valgrind --tool=callgrind --toggle-collect=bench_sixty_lookups lookup_bench --lookups 100
//
// The folder's change time is set a minute back, as a cockpit's sound folder's is: a folder
// changed within the last tenth of a second is listed anew at every lookup, by design.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

// A cockpit folder with one announcement file of each prefix present, in a folder whose case
// differs from the name the module asks for.
struct SoundFolder {
  std::filesystem::path dir, old;
  std::vector<std::string> windows, linux;
  SoundFolder() {
    static const char* const prefixes[] = {"CD_CapClimb_",     "CD_Rotate_", "CD_AfterLanding_",
                                           "CD_BoardingDone_", "PB_ByeBye_", "CD_Music_"};
    dir = std::filesystem::temp_directory_path() / ("lookup_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sound");
    for (const char* p : prefixes) {
      std::ofstream(dir / "sound" / (std::string(p) + "3.wav")) << 'x';
      for (int n = 0; n < 10; ++n) {
        windows.push_back(std::string("Sound\\") + p + std::to_string(n) + ".wav");
        linux.push_back(std::string("sound/") + p + std::to_string(n) + ".wav");
      }
    }
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    if (utimensat(AT_FDCWD, (dir / "sound").c_str(), times, 0) != 0) std::abort();
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~SoundFolder() {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

SoundFolder& folder() {
  static SoundFolder f;
  return f;
}

}  // namespace

extern "C" __attribute__((noinline)) int bench_sixty_lookups(const std::vector<std::string>& names) {
  int found = 0;
  for (const std::string& p : names) found += platform::file_exists(p.c_str()) ? 1 : 0;
  return found;
}

namespace {

__attribute__((noinline)) int sixty_stats(const std::vector<std::string>& names) {
  int found = 0;
  struct stat st;
  for (const std::string& p : names) found += stat(p.c_str(), &st) == 0 ? 1 : 0;
  return found;
}

int64_t thread_ns() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// Both in turn, pass by pass, in this thread's CPU time (kernel time included), so the machine's
// other load falls on neither.
void LookupVsStat(benchmark::State& state) {
  SoundFolder& f = folder();
  int64_t lookups = 0, stats = 0;
  for (auto _ : state) {
    const int64_t t0 = thread_ns();
    if (bench_sixty_lookups(f.windows) != 6) std::abort();
    const int64_t t1 = thread_ns();
    if (sixty_stats(f.linux) != 6) std::abort();
    const int64_t t2 = thread_ns();
    lookups += t1 - t0;
    stats += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["lookups_us"] = static_cast<double>(lookups) / n / 1000.0;
  state.counters["stats_us"] = static_cast<double>(stats) / n / 1000.0;
  state.counters["lookup_to_stat"] = static_cast<double>(lookups) / static_cast<double>(stats ? stats : 1);
}
BENCHMARK(LookupVsStat)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--lookups") == 0) {
    SoundFolder& f = folder();
    for (long i = std::atol(argv[2]); i > 0; --i)
      if (bench_sixty_lookups(f.windows) != 6) return 1;
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
