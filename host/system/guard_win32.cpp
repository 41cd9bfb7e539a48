// Gauge code run directly on Windows: containing its faults (a vectored exception handler) is
// not built yet, so a crashing gauge still ends the process there.
#include "host/system/system.h"

namespace host::system {

std::string call_guarded(void (*f)(void*), void* context) {
  f(context);
  return "";
}

}  // namespace host::system
