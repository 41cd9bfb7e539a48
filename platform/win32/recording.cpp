// Windows has no recording clock: the sound device plays on the real device in real time.
#include "platform/recording.h"

namespace platform::recording {

bool available() { return false; }
bool start() { return false; }
void advance(uint64_t) {}
std::vector<int16_t> mix(uint32_t) { return {}; }

}  // namespace platform::recording
