#pragma once
// The one conversion of simulation doubles to 32-bit integers.
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace frame {

// Toward zero for every value in range; NaN gives 0 and values beyond the range saturate, where a
// plain cast would be undefined.
constexpr int32_t to_int32(double v) {
#if defined(__SSE2__)
  // The processor's truncation answers every value in range but one with one instruction; NaN and
  // everything out of range come back as INT32_MIN, which is then sorted out below. Every frame
  // converts a dozen numbers, almost all of them in range.
  if (!std::is_constant_evaluated()) {
    const int32_t n = _mm_cvttsd_si32(_mm_set_sd(v));
    if (n != INT32_MIN) [[likely]]
      return n;
  }
#endif
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace frame
