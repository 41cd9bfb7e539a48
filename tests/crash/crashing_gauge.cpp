// A gauge that crashes, for the host's containment: its update writes to an unmapped address at
// its third frame, and its mouse function runs an illegal instruction. Built for the tests only.
#include "frame/elements.h"
#include "frame/lifecycle.h"

namespace {
using namespace frame;

extern GaugeHeader gauge_header;
StaticImageElement background = static_image(1, 0, 0, &gauge_header, nullptr, 0x1);
ElementHeader* const elements[] = {&background.header, nullptr};

uint32_t GAUGE_CALL fault(uint32_t, uint32_t) { __builtin_trap(); }
MouseArea areas[] = {parent_area(), function_area(0, 0, 10, 10, 0, kClickDown, &fault), end_parent(),
                     end_list()};

int frames = 0;
// Not null, so that the sanitizers' null check lets the write reach the hardware fault.
volatile uintptr_t nowhere = 16;

void GAUGE_CALL query() { host_call<Slot::query_elements>(&background.header); }
void GAUGE_CALL install(uint32_t arg) {
  host_call<Slot::install_elements>(&background.header, arg);
  host_call<Slot::install_mouse_list>(areas, &gauge_header, background.host_word + 4);
  host_call<Slot::register_mouse_list>(areas, &gauge_header);
}
void GAUGE_CALL initialize() { host_call<Slot::initialize_elements>(&background.header); }
void GAUGE_CALL update() {
  if (++frames == 3) *reinterpret_cast<volatile int*>(nowhere) = 1;
  host_call<Slot::update_elements>(&background.header);
}
void GAUGE_CALL generate(uint32_t arg) { host_call<Slot::generate_elements>(&background.header, arg); }
void GAUGE_CALL draw() { host_call<Slot::draw_elements>(&background.header); }
void GAUGE_CALL kill() {
  host_call<Slot::unregister_mouse_list>(areas, &gauge_header);
  host_call<Slot::kill_elements>(&background.header);
}

GaugeHeader gauge_header = {610,   "crashing", elements, &query, &install, &initialize, &update, &generate,
                            &draw, &kill,      0,        1,      0,        {},          0,       0};
}  // namespace

GAUGE_LINKAGE(&gauge_header, &frame::empty_module_function, &frame::empty_module_function)
