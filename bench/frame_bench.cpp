// What one gauge module's own update costs per frame, in instructions, counted by callgrind rather
// than timed: a plain program over the module with a trivial services table, the element routines
// left alone (the autopilot, whose windows and sequencer have stages, has autopilot_bench).
//
//   valgrind --tool=callgrind --toggle-collect=bench_measured_update --callgrind-out-file=f.out
//       build/native/bench/frame_bench build/native/gauges/Tarvex.Navs-Q90.gau
//   callgrind_annotate f.out
//
// The module's own work is everything counted less the self cost of this program's functions
// (named bench_service_*), divided by kFrames. Token 130 is 1, so the radio panel powers the
// cockpit at its first update, which is not measured.
#include <dlfcn.h>

#include <cstdio>

#include "frame/records.h"
#include "frame/services.h"

namespace {

constexpr int kFrames = 1000;
constexpr int kTokens = 400;
double values[kTokens];
char text_buffers[16][16];

}  // namespace

extern "C" {

__attribute__((noinline)) uint32_t bench_service_refresh_token_var(frame::TokenVar* v) {
  v->value = v->id < kTokens ? values[v->id] : 0.0;
  return 0;
}
__attribute__((noinline)) uint32_t bench_service_any() { return 0; }
// Gives every text window a buffer, as the host does.
__attribute__((noinline)) uint32_t bench_service_install_elements(frame::ElementHeader* e, uint32_t) {
  int w = 0;
  for (int i = 0; e->children && e->children[i] != nullptr && w < 16; ++i)
    if (e->children[i]->type == frame::kStringWindow)
      reinterpret_cast<frame::StringElement*>(e->children[i])->text_buffer = text_buffers[w++];
  return 0;
}

__attribute__((noinline)) void bench_measured_update(frame::GaugeHeader* h) { h->update(); }

}  // extern "C"

namespace {

frame::PanelServices make_services() {
  frame::PanelServices s{};
  for (frame::AnyServiceFn& f : s.slots) f = reinterpret_cast<frame::AnyServiceFn>(&bench_service_any);
  auto at = [&](frame::Slot x) -> frame::AnyServiceFn& { return s.slots[static_cast<uint32_t>(x)]; };
  at(frame::Slot::install_elements) = reinterpret_cast<frame::AnyServiceFn>(&bench_service_install_elements);
  at(frame::Slot::refresh_token_var) =
      reinterpret_cast<frame::AnyServiceFn>(&bench_service_refresh_token_var);
  return s;
}

frame::PanelServices services = make_services();

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_bench <module.gau>\n");
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto* linkage = static_cast<frame::Linkage*>(dlsym(lib, "Linkage"));
  auto* imports = static_cast<frame::ImportTable*>(dlsym(lib, "ImportTable"));
  if (!linkage || !imports) return 1;
  imports->entries[0].services = &services;
  frame::GaugeHeader* h = linkage->gauges[0];
  values[130] = 1;

  linkage->module_init();
  h->query();
  h->install(0);
  h->initialize();
  h->update();  // the radio's start-up check, once per load
  for (int i = 0; i < kFrames; ++i) bench_measured_update(h);
  std::printf("%s: %d frames\n", h->name, kFrames);

  h->kill();
  linkage->module_deinit();
  dlclose(lib);
  return 0;
}
