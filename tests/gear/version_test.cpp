// j4gear's version resource, read back by Windows itself.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/gauges.h"

namespace {

// Reads one named string from the version block whose language and code page are fixed in the
// query path; a string stored under any other block reads as missing.
std::string string_value(const std::vector<char>& info, const char* name) {
  void* value = nullptr;
  UINT len = 0;
  const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
  // A failed query or a null value gives the "<missing>" marker, so the EXPECT_EQ calls below fail
  // by showing it instead of reading a null pointer.
  if (!VerQueryValueA(info.data(), path.c_str(), &value, &len) || !value) return "<missing>";
  return std::string(static_cast<const char*>(value));
}

TEST(VersionResource, J4gearNamesItselfAsAnFs98Gauge) {
  const std::string path = testsupport::gauge_path("j4gear");
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
  EXPECT_EQ(string_value(info, "FileDescription"), "Flight Simulator 98 Gauge");
  EXPECT_EQ(string_value(info, "ProductName"), "j4gear");
  EXPECT_EQ(string_value(info, "FileVersion"), "1.0.0");
  EXPECT_EQ(string_value(info, "ProductVersion"), "1.0.0");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
  // The high word holds the first version part and the low word the second, so 0x00010000 is 1.0,
  // and a zero LS makes the whole version 1.0.0.0.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
}

}  // namespace
#endif
