#pragma once
// The one writer of window texts. The host gives each text window a buffer of its character
// count plus the terminating zero; nothing here ever writes past that, whatever it is asked to
// write. Callers clamp their numbers to what the window can show first, so a cut text is a fault
// of the caller, never an overrun.
#include <array>
#include <cstdint>
#include <cstring>

#include "frame/records.h"

namespace frame {

struct NumberFormat {
  char prefix = 0;    // a character before the number (".%02d"), 0 for none
  int width = 1;      // zero-padded to at least this many characters, sign included, as "%0*d"
  bool plus = false;  // a sign always, as "%+d"; a minus is always shown
};

// "%0*d"-style formats as one record each.
inline constexpr NumberFormat kDigits3 = {0, 3, false};      // "%03d"
inline constexpr NumberFormat kDigits5 = {0, 5, false};      // "%05d"
inline constexpr NumberFormat kSigned5 = {0, 5, true};       // "%+05d"
inline constexpr NumberFormat kFraction2 = {'.', 2, false};  // ".%02d"

// Copies at most char_count characters of text and a terminating zero.
inline void window_write(StringElement& w, const char* text) {
  char* out = w.text_buffer;
  if (out == nullptr) return;
  const uint32_t room = w.char_count;  // once: the characters stored cannot change it
  uint32_t i = 0;
  for (; i < room && text[i] != '\0'; ++i) out[i] = text[i];
  out[i] = '\0';
}

// An empty window: a zero in its first character.
inline void window_clear(StringElement& w) {
  if (w.text_buffer != nullptr) w.text_buffer[0] = '\0';
}

namespace detail {

// "00" to "99", two characters each: the formatter takes its digits two at a time.
inline constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Copies count bytes (at most 16) by two fixed-size moves that may overlap, which compile to plain
// loads and stores, touching nothing outside the two ranges.
inline void copy_short(char* to, const char* from, uint32_t count) {
  if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + count - 2, from + count - 2, 2);
  } else if (count == 1) {
    to[0] = from[0];
  }
}

}  // namespace detail

// Formats n as the format asks, then writes it as window_write does. Every window text of every
// frame comes through here, so the text is built from its last digit back, two digits at a time,
// over zeros laid down beforehand for the padding, and copied once.
inline void window_number(StringElement& w, int32_t n, NumberFormat f) {
  char* const out = w.text_buffer;
  if (out == nullptr) return;
  const uint32_t room = w.char_count;
  char text[16];  // prefix, sign, up to 11 digits, right-aligned
  std::memset(text, '0', sizeof text);
  char* const end = text + sizeof text;
  char* p = end;
  // In unsigned arithmetic, so that INT32_MIN has a magnitude as well.
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, &detail::kDigitPairs[2 * (magnitude % 100)], 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, &detail::kDigitPairs[2 * magnitude], 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  const bool sign = n < 0 || f.plus;
  const int digits = (f.width > 11 ? 11 : f.width) - (sign ? 1 : 0);
  if (end - p < digits) p = end - digits;  // the zeros are already there
  if (sign) *--p = n < 0 ? '-' : '+';
  if (f.prefix != 0) *--p = f.prefix;
  const auto length = static_cast<uint32_t>(end - p);
  const uint32_t count = length < room ? length : room;
  detail::copy_short(out, end - length, count);  // p, in a form GCC's bounds check can follow
  out[count] = '\0';
}

}  // namespace frame
