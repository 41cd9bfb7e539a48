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

// The live view plays the recording as it is made, on the real clock: take() hands over what was
// played since the last take, mixed, and forgets it, so memory stays one frame's worth; stop()
// records nothing more (a view without an audio device); now_ns() is the device's clock.
std::vector<int16_t> take(uint32_t rate);
void stop();
uint64_t now_ns();

}  // namespace platform::recording
