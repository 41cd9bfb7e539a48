#pragma once
// The recording clock: a simulated clock that the sound device and the timers run by, and the mix
// of everything the device played by it. A cockpit that drives both gets the same sound from
// every run. The Linux substitute has them; Windows plays on the real device in real time and
// has neither (platform/win32/recording.cpp).
#include <cstdint>
#include <vector>

namespace platform::recording {

// Whether this platform records at all (the same answer for the whole run).
bool available();

// Puts the sound device and the timers on the recording clock, which moves only by advance(),
// and starts an empty recording. False where there is none, or while a timer lives (a timer keeps
// the clock it was made on).
bool start();

// Moves the recording clock on; each timer fires at each of its due times on the way.
void advance(uint64_t microseconds);

// Everything the device played since start(), mixed into one 16-bit mono stream at rate samples
// per second. Empty where there is no recording.
std::vector<int16_t> mix(uint32_t rate);

}  // namespace platform::recording
