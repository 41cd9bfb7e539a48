// The recording clock of the Linux substitute: its media clock in manual mode, its timers stepped
// by that clock, and its sound device's own recording.
#include "platform/recording.h"

#include "platform/posix/media_clock.h"
#include "platform/posix/sound_device_control.h"
#include "platform/posix/timer_control.h"

namespace platform::recording {

bool available() { return true; }

bool start() {
  const bool manual = testing::use_manual_clock();
  testing::clear_sound_recording();
  return manual;
}

void advance(uint64_t microseconds) { testing::run_clock(microseconds); }

std::vector<int16_t> mix(uint32_t rate) { return testing::sound_mix(rate); }

std::vector<int16_t> take(uint32_t rate) {
  std::vector<int16_t> out = testing::sound_mix(rate);
  testing::clear_sound_recording();
  return out;
}

void stop() { testing::set_sound_recording(false); }

uint64_t now_ns() { return posix::media_now_ns(); }

}  // namespace platform::recording
