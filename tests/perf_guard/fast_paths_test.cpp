// The per-frame helpers take short cuts: to_int32 trusts the processor's truncation except where
// it signals trouble, and window_number builds its text backwards, two digits at a time, and
// copies it by overlapping moves. Each is checked here against a plain definition over the cases
// where a short cut can go wrong: the ends of the range, NaN, every width and every window size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "frame/numeric.h"
#include "frame/window_text.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Read through a volatile, so that the conversion runs at run time and takes the fast path.
int32_t at_run_time(double v) {
  volatile double held = v;
  return frame::to_int32(held);
}

struct Conversion {
  double in;
  int32_t out;
};

// The values next to each end of the range, where the processor's answer and the saturated one
// meet, and the ones the processor cannot answer at all.
constexpr Conversion kConversions[] = {
    {0.0, 0},
    {-0.0, 0},
    {0.999, 0},
    {-0.999, 0},
    {1.5, 1},
    {-1.5, -1},
    {2147483646.9, 2147483646},
    {2147483647.0, INT32_MAX},
    {2147483647.9, INT32_MAX},
    {2147483648.0, INT32_MAX},
    {1e300, INT32_MAX},
    {kInf, INT32_MAX},
    {-2147483647.9, -2147483647},
    {-2147483648.0, INT32_MIN},
    {-2147483648.9, INT32_MIN},
    {-2147483649.0, INT32_MIN},
    {-1e300, INT32_MIN},
    {-kInf, INT32_MIN},
    {kNaN, 0},
    {-kNaN, 0},
};

// The same table in a constant expression, where the short cut is not taken.
constexpr bool constant_table_holds() {
  for (const Conversion& c : kConversions)
    if (frame::to_int32(c.in) != c.out) return false;
  return true;
}
static_assert(constant_table_holds());

TEST(ToInt32, RunTimeAgreesWithTheConstantDefinitionAtEveryEdge) {
  for (const Conversion& c : kConversions) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(at_run_time(c.in), c.out);
  }
}

// What the formatter must produce: the "%0*d"-style text of the format, cut to the window. A width
// under 1 means no padding (where printf would read a negative one as left-justified).
std::string reference(int32_t n, frame::NumberFormat f, uint32_t room) {
  char text[32];
  const int width = f.width > 11 ? 11 : (f.width < 0 ? 0 : f.width);
  std::snprintf(text, sizeof text, f.plus ? "%+0*ld" : "%0*ld", width, static_cast<long>(n));
  std::string s = f.prefix ? std::string(1, f.prefix) + text : std::string(text);
  return s.substr(0, room);
}

// Writes n through a window of room characters whose buffer has guard bytes after room + 1: the
// text, or "overrun" if a guard byte changed.
std::string written(int32_t n, frame::NumberFormat f, uint32_t room) {
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  frame::StringElement w{};
  w.text_buffer = buffer;
  w.char_count = room;
  frame::window_number(w, n, f);
  for (uint32_t i = room + 1; i < sizeof buffer; ++i)
    if (buffer[i] != '#') return "overrun";
  if (std::memchr(buffer, '\0', room + 1) == nullptr) return "unterminated";
  return buffer;
}

TEST(WindowNumber, MatchesTheFormatForEveryWidthAndWindowSize) {
  const int32_t numbers[] = {
      0,  1,   9,   10,   99,    100,    999,     1000,      9999,      10000,    99999,      123456,     -1,
      -9, -10, -99, -100, -9999, -10000, 7654321, INT32_MAX, INT32_MIN, -8765432, 1000000000, -1000000000};
  const frame::NumberFormat formats[] = {frame::kDigits3, frame::kDigits5, frame::kSigned5, frame::kFraction2,
                                         {0, 1, false},   {0, 0, true},    {0, -3, false},  {0, 11, false},
                                         {0, 11, true},   {0, 40, true},   {'.', 12, false}};
  for (const frame::NumberFormat& f : formats)
    for (const int32_t n : numbers)
      for (uint32_t room = 0; room <= 14; ++room) {
        SCOPED_TRACE(testing::Message() << "n " << n << " width " << f.width << " plus " << f.plus
                                        << " prefix " << int{f.prefix} << " room " << room);
        EXPECT_EQ(written(n, f, room), reference(n, f, room));
      }
}

TEST(WindowNumber, AWindowWithoutABufferIsLeftAlone) {
  frame::StringElement w{};
  w.char_count = 5;
  frame::window_number(w, 12345, frame::kDigits5);  // must not write through the null buffer
  const char* const buffer = w.text_buffer;         // a copy: the record's field may be under-aligned
  EXPECT_EQ(buffer, nullptr);
}

}  // namespace
