// The strict parsers of --set and --click: what is taken, what is refused, alike on every platform.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/core/args.h"

namespace {

// Each row is a --set text, whether parse_setting takes it, and if taken the token and value it
// must give. Tokens may be hexadecimal (0x14C is 332) and reach the top of 32 bits. Refused are
// trailing text, a second '=', a token past 32 bits, a sign on the token, a missing side, spaces,
// and a value too large for a double.
TEST(Args, SettingsAreTakenWholeOrRefused) {
  struct Row {
    const char* text;
    bool taken;
    uint32_t token;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {"331=4.9e-324", true, 331, 4.9e-324},  // subnormal
      {"332=16383", true, 332, 16383.0},
      {"0x14C=-2.5", true, 332, -2.5},
      {"4294967295=1", true, 4294967295u, 1.0},
      {"130=inf", true, 130, inf},
      {"130=-infinity", true, 130, -inf},
      {"130=+1", true, 130, 1.0},
      {"332=16383abc", false, 0, 0},
      {"333=16383=0", false, 0, 0},
      {"4294967628=16383", false, 0, 0},  // beyond 32 bits: no wrap to 332
      {"-1=5", false, 0, 0},
      {"=5", false, 0, 0},
      {"5=", false, 0, 0},
      {"5", false, 0, 0},
      {" 5=1", false, 0, 0},
      {"5=1 ", false, 0, 0},
      {"5=1e400", false, 0, 0},
      {"0x=1", false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string why;
    const auto s = host::parse_setting(r.text, why);
    // ASSERT, not EXPECT, so a row taken or refused wrongly stops before s is dereferenced; why is
    // streamed to show the refusal.
    ASSERT_EQ(s.has_value(), r.taken) << why;
    if (!r.taken) {
      // A refusal always comes with a reason.
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(s->token, r.token);
    // The comparison is exact, so the subnormal must not become zero and the infinities must keep
    // their sign.
    EXPECT_EQ(s->value, r.value);
  }
  // NaN is checked apart from the rows because it never compares equal to itself, so EXPECT_EQ
  // could not pass.
  std::string why;
  const auto nan = host::parse_setting("200=nan", why);
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(nan->value));
}

// A point is exactly X,Y, two signed whole numbers with nothing around them; 4294967306 is 2^32 +
// 10 and must be refused rather than wrap to 10.
TEST(Args, PointsAreTwoWholeNumbers) {
  struct Row {
    const char* text;
    bool taken;
    int32_t x, y;
  };
  const Row rows[] = {
      {"10,20", true, 10, 20}, {"-3,0", true, -3, 0},   {"10,10,10", false, 0, 0},
      {"10,20x", false, 0, 0}, {"10", false, 0, 0},     {",5", false, 0, 0},
      {"1.5,2", false, 0, 0},  {"10, 20", false, 0, 0}, {"4294967306,1", false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string why;
    const auto p = host::parse_point(r.text, why);
    // x and y are compared only for taken rows; the ASSERT keeps a wrong answer from reaching the
    // dereference.
    ASSERT_EQ(p.has_value(), r.taken) << why;
    if (r.taken) {
      EXPECT_EQ(p->x, r.x);
      EXPECT_EQ(p->y, r.y);
    }
  }
}

}  // namespace
