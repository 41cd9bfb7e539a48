// The host's own cost, which the gauges' is small beside:
//   CockpitFrame      one frame of a three-gauge cockpit (radio, gear, light switch), with the
//                     allocations it makes (counter allocs_per_frame; 0 in the steady state)
//   RadioInstallLookups / PlainStats
//                     the radio panel's 60 announcement-file lookups through the platform's path
//                     lookup, against 60 plain stat calls of the same files: the ratio of the two
//                     times is the lookup's overhead
//   Render            one render of the radio panel (bitmaps decoded once, then kept)
//   CockpitPicture/F  the whole Q90 cockpit (five gauges, 645 x 270) as PNG bytes at scale F,
//                     against drawing it (counter png_to_render)
//
//   host_bench --frames N      N cockpit frames only, for callgrind:
//     valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*one_frame*' host_bench --frames 1000
//   host_bench --q90-frames N  N frames of the Q90 cockpit's five gauges, for callgrind (the same
//                              function, '*one_q90_frame*'); the host's part is all but the
//                              modules' own code (the .gau objects)
//   host_bench --pictures N F  N PNG encodings of the Q90 cockpit at scale F, for callgrind
//                              ('*one_cockpit_png*')
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "host/cockpit/cockpit.h"
#include "host/cockpit/panel_config.h"
#include "host/cockpit/sim_model.h"
#include "host/core/host.h"
#include "host/core/image.h"
#include "platform/files.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions; GCC cannot see that they pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string gauge(const char* deliverable) { return std::string(GAUGES_DIR) + "/" + deliverable + ".gau"; }

struct Cockpit {
  host::Host h{host::apply_key_event};  // as panelhost runs them
  std::vector<host::Gauge*> gauges;
  Cockpit() {
    for (const char* d : {"Tarvex.Navs-Q90", "j4gear", "Lumet.LightSwitch"})
      if (host::Gauge* g = h.load(gauge(d))) gauges.push_back(g);
    h.set(130, 1.0);
    for (host::Gauge* g : gauges) h.start(*g);
  }
};

__attribute__((noinline)) void one_frame(Cockpit& c) {
  for (host::Gauge* g : c.gauges) c.h.frame(*g);
  c.h.clear_events();  // as panelhost does after every frame
}

// The Q90 cockpit of the built-in approach: its panel, powered, the aircraft 1640 ft above the
// field with the autopilot's inputs set (as the approach's first lines set them).
struct Q90 {
  host::Host h{host::apply_key_event};
  host::Cockpit cockpit{h};
  bool ok = false;
  Q90() {
    std::string error;
    const auto config = host::read_panel_config(PANEL_CFG, error);
    if (!config) return;
    cockpit.add_gauge_folder(GAUGES_DIR);
    std::vector<std::string> failures;
    cockpit.load_panel(*config, GAUGES_DIR, failures);
    const std::pair<uint32_t, double> settings[] = {{2, 25600},  {73, 600},  {165, 1},    {107, 270},
                                                    {109, 3000}, {116, 140}, {120, -700}, {81, 140.4},
                                                    {65, -700},  {318, 100}};
    for (auto [token, value] : settings) h.set(token, value);
    cockpit.run(18);
    ok = failures.empty() && cockpit.gauges().size() == 5;
  }
};

__attribute__((noinline)) void one_q90_frame(Q90& c) {
  for (const host::PlacedGauge& p : c.cockpit.gauges()) c.h.frame(*p.gauge);
  c.h.clear_events();
}

__attribute__((noinline)) size_t one_cockpit_png(const host::Image& picture, int factor,
                                                 std::vector<uint8_t>& png) {
  host::encode_png(picture, png, factor);
  return png.size();
}

void CockpitPicture(benchmark::State& state) {
  Q90 c;
  if (!c.ok) {
    state.SkipWithError("gauges not built");
    return;
  }
  const host::Image picture = c.cockpit.render();
  std::vector<uint8_t> png;
  double render_s = 0, png_s = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(c.cockpit.render());
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(one_cockpit_png(picture, int(state.range(0)), png));
    render_s += std::chrono::duration<double>(t1 - t0).count();
    png_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  }
  state.counters["png_ms"] = png_s * 1000 / double(state.iterations());
  state.counters["png_to_render"] = png_s / render_s;
  state.SetLabel(std::to_string(picture.width) + " x " + std::to_string(picture.height));
}
BENCHMARK(CockpitPicture)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void CockpitFrame(benchmark::State& state) {
  Cockpit c;
  if (c.gauges.size() != 3) {
    state.SkipWithError("gauges not built");
    return;
  }
  for (int i = 0; i < 100; ++i) one_frame(c);  // the steady state
  const long before = allocations.load();
  for (auto _ : state) one_frame(c);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
}
BENCHMARK(CockpitFrame);

void Render(benchmark::State& state) {
  Cockpit c;
  if (c.gauges.empty()) {
    state.SkipWithError("gauges not built");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(c.h.render(*c.gauges[0], true));
}
BENCHMARK(Render);

// A cockpit folder with the radio's announcement files: one of each prefix present, in a folder
// whose case differs from the name the module asks for.
struct SoundFolder {
  std::filesystem::path dir, old;
  std::vector<std::string> windows, linux;
  SoundFolder() {
    static const char* const prefixes[] = {"CD_CapClimb_",     "CD_Rotate_", "CD_AfterLanding_",
                                           "CD_BoardingDone_", "PB_ByeBye_", "CD_Music_"};
    dir = std::filesystem::temp_directory_path() / ("host_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sound");
    for (const char* p : prefixes) {
      std::ofstream(dir / "sound" / (std::string(p) + "3.wav")) << 'x';
      for (int n = 0; n < 10; ++n) {
        windows.push_back(std::string("Sound\\") + p + std::to_string(n) + ".wav");
        linux.push_back(std::string("sound/") + p + std::to_string(n) + ".wav");
      }
    }
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~SoundFolder() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

void RadioInstallLookups(benchmark::State& state) {
  SoundFolder f;
  for (auto _ : state)
    for (const auto& p : f.windows) benchmark::DoNotOptimize(platform::file_exists(p.c_str()));
}
BENCHMARK(RadioInstallLookups);

void PlainStats(benchmark::State& state) {
  SoundFolder f;
  struct stat st;
  for (auto _ : state)
    for (const auto& p : f.linux) benchmark::DoNotOptimize(stat(p.c_str(), &st));
}
BENCHMARK(PlainStats);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
    Cockpit c;
    for (long i = std::atol(argv[2]); i > 0; --i) one_frame(c);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--q90-frames") == 0) {
    Q90 c;
    if (!c.ok) return 1;
    for (long i = std::atol(argv[2]); i > 0; --i) one_q90_frame(c);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--pictures") == 0) {
    Q90 c;
    if (!c.ok) return 1;
    const host::Image picture = c.cockpit.render();
    std::vector<uint8_t> png;
    for (long i = std::atol(argv[2]); i > 0; --i)
      if (one_cockpit_png(picture, std::atoi(argv[3]), png) == 0) return 1;
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
