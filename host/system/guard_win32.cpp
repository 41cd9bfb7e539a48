// Gauge code run directly on Windows: containing its faults (a vectored exception handler) is
// not built yet, so a crashing gauge still ends the process there.
#include "host/system/system.h"

namespace host::system {

const char* call_guarded(void (*f)(void*), void* context) {
  f(context);
  return nullptr;
}

}  // namespace host::system
