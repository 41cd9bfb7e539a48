#pragma once
// Where the built gauge modules are, as the test program sees them.
#include <string>

namespace testsupport {

inline std::string gauge_path(const std::string& deliverable) {
  return std::string(GAUGES_DIR) + "/" + deliverable + ".gau";
}

// The module whose own platform calls a test can make fail and count (tests/support/platform_hooks.h):
// on Linux the module itself, which shares the substitute with the test; in the win32 build its test
// copy (add_gauge_faults), since the module we ship has a layer of its own that cannot fail.
inline std::string fault_gauge_path(const std::string& deliverable) {
#ifdef _WIN32
  return std::string(GAUGES_FAULTS_DIR) + "/" + deliverable + "_faults.gau";
#else
  return gauge_path(deliverable);
#endif
}

}  // namespace testsupport

namespace testsupport {
// A copy of a record field. Records are packed on 4 bytes, so on 64-bit targets an address field
// may be under-aligned: compare copies, never references to the field itself.
template <class T>
constexpr T field(T v) {
  return v;
}
}  // namespace testsupport
