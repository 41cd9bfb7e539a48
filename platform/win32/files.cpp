/*
 * file_exists and tick_count wrap FindFirstFileA and GetTickCount, each asking the fault layer
 * first, so a test can fail the search or hold the clock at a value it chose.
 */
#include <windows.h>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/win32/faults.h"

namespace platform {

bool file_exists(const char* path) {
  if (testing::should_fail(Call::FindFirstFileA)) return false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

uint32_t tick_count() {
  uint32_t held;
  if (testing::held_tick_count(&held)) return held;
  return GetTickCount();
}

}  // namespace platform
