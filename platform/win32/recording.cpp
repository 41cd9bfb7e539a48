// Windows has no recording clock: the sound device plays on the real device in real time.
#include "platform/recording.h"

namespace platform::recording {

bool available() { return false; }
bool start() { return false; }
void advance(uint64_t) {}
std::vector<int16_t> mix(uint32_t) { return {}; }
std::vector<int16_t> take(uint32_t) { return {}; }
void stop() {}
uint64_t now_ns() { return 0; }

}  // namespace platform::recording
