// Hostile input to panelhost: files that are no regular files, damaged bitmaps, garbage bytes in
// messages, lost output. Each ends in one line naming its cause and a documented exit code,
// never a hang, a crash or a quiet success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/cockpit/panel_config.h"
#include "host/core/image.h"
#include "host/core/output_file.h"
#include "tests/support/gauges.h"
#include "tests/support/link_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using testing::HasSubstr;
using testing::Not;

namespace {

namespace fs = std::filesystem;

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A 2 x 2 8-bit DIB with a palette of two colours.
std::vector<uint8_t> small_dib() {
  std::vector<uint8_t> b(40 + 2 * 4 + 2 * 4, 0);
  put32(b, 0, 40);
  put32(b, 4, 2);
  put32(b, 8, 2);
  b[12] = 1;
  b[14] = 8;
  put32(b, 32, 2);
  return b;
}

struct Invocation {
  std::vector<std::string> args;
  int code;
  std::vector<std::string> words;
};

void expect_run(const Invocation& c, const std::string& cwd) {
  std::vector<std::string> args{PANELHOST};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::string shown;
  for (const auto& a : c.args) shown += a + " ";
  SCOPED_TRACE(shown);
  const testsupport::ProgramResult r = testsupport::run_program(args, cwd);
  EXPECT_EQ(r.code, c.code) << r.out << r.err;
  for (const auto& w : c.words) EXPECT_THAT(r.err, HasSubstr(w));
  EXPECT_THAT(r.err, testing::StartsWith("panelhost: "));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a control byte reached the terminal";
}

TEST(HostileInput, DamagedBitmapsSayWhatIsWrong) {
  struct Case {
    const char* name;
    void (*spoil)(std::vector<uint8_t>&);
    const char* why;  // empty: decodes
  };
  const Case kCases[] = {
      {"good", [](std::vector<uint8_t>&) {}, ""},
      {"height INT_MIN", [](std::vector<uint8_t>& b) { put32(b, 8, uint32_t(INT_MIN)); },
       "is damaged: its size"},
      {"width 0", [](std::vector<uint8_t>& b) { put32(b, 4, 0); }, "is damaged: its size"},
      {"24 bits", [](std::vector<uint8_t>& b) { b[14] = 24; }, "not an uncompressed 8-bit bitmap"},
      {"cut short", [](std::vector<uint8_t>& b) { b.resize(50); }, "is cut short"},
      {"header past the end", [](std::vector<uint8_t>& b) { put32(b, 0, 4000); }, "header is cut short"},
      {"colour outside the palette", [](std::vector<uint8_t>& b) { b[48] = 7; }, "uses colour 7"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> dib = small_dib();
    c.spoil(dib);
    std::string why;
    const host::Image img = host::decode_dib(dib.data(), dib.size(), why);
    EXPECT_EQ(img.width == 0, *c.why != '\0');
    EXPECT_THAT(why, HasSubstr(c.why));
  }
}

TEST(HostileInput, OutputGoesThroughATemporaryFileAndLeavesNoPartialOne) {
  testsupport::TempFolder folder{"hostile_out"};
  std::string why;
  const std::string file = folder.path("a.txt");
  ASSERT_TRUE(host::write_whole_file(file, "one", why)) << why;
  ASSERT_TRUE(host::write_whole_file(file, "two", why)) << why;
  const auto b = testsupport::file_bytes(file);
  EXPECT_EQ(std::string(b.begin(), b.end()), "two");
  EXPECT_FALSE(host::write_whole_file(folder.path("gone/a.txt"), "x", why));
  EXPECT_THAT(why, HasSubstr("No such file"));
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir()), fs::directory_iterator()), 1);
#ifndef _WIN32
  // A device is written in place, never renamed over: /dev/full stays the device it is.
  EXPECT_FALSE(host::write_whole_file("/dev/full", "x", why));
  EXPECT_THAT(why, HasSubstr("No space left on device"));
  struct stat st {};
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
#endif
}

TEST(HostileInput, PanelConfigurationKeysAreCheckedInLinearTime) {
  // 100,000 gauge lines: a scan of the earlier keys for each took half a minute.
  std::string text = "[Window00]\n";
  for (int i = 0; i < 100000; ++i) text += "gauge" + std::to_string(i) + "=j4gear, 0, 0\n";
  text += "gauge7=j4gear, 0, 0\n";
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(host::parse_panel_config(text, "p.cfg", error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_THAT(error, HasSubstr("p.cfg:100002: gauge7 appears twice in [Window00] (first on line 9)"));
}

class HostileFiles : public testing::Test {
 protected:
  HostileFiles() {
    gear = testsupport::gauge_path("j4gear");
    garbage = folder.write("garbage.scn", {'r', 'u', 'n', ' ', '1', 0, 'x', 0x1b, '[', '3', '1', 'm', '\n'});
#ifndef _WIN32  // the Windows modules carry their bitmaps as resources
    damaged = folder.write("damaged/j4gear.gau", testsupport::file_bytes(gear));
    // Its background bitmap has a height of INT_MIN.
    auto bmp = testsupport::file_bytes(fs::path(gear).parent_path().string() + "/art/j4gear/4096.bmp");
    put32(bmp, 14 + 8, uint32_t(INT_MIN));
    folder.write("damaged/art/j4gear/4096.bmp", bmp);
#endif
    // Twenty windows of the largest size: gigabytes as one picture.
    std::string cfg;
    for (int i = 0; i < 20; ++i) cfg += "[Window" + std::to_string(10 + i) + "]\nsize_mm=8192,8192\n";
    folder.write("huge.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end()));
    const std::string scn = "panel huge.cfg\nsnapshot all\n";
    huge = folder.write("huge.scn", std::vector<uint8_t>(scn.begin(), scn.end()));
  }
  linktest::LinkTurn turn;
  testsupport::TempFolder folder{"hostile"};
  std::string gear, garbage, damaged, huge;
};

TEST_F(HostileFiles, EachEndsInOneLineNamingItsCause) {
  std::vector<Invocation> cases = {
      {{"run", garbage}, 1, {"garbage.scn:1", "\\x00x\\x1b[31m"}},
      {{"run", ""}, 2, {"empty name"}},
      {{"run", huge, "-o", folder.path("out")}, 1, {"huge.scn:2: snapshot", "8192 x 163954", "32 Mpixels"}},
      {{"run", folder.dir().string()}, 1, {"is a folder"}},
      {{"cockpit", gear, gear, "--out-dir", folder.path("out")}, 2, {"given twice"}},
#ifndef _WIN32
      {{"render", damaged, "-o", folder.path("d.png")}, 1, {"bitmap 4096 is damaged", "4096.bmp"}},
      {{"run", "/dev/zero"}, 1, {"/dev/zero", "is a device"}},
      {{"info", folder.path("fifo.gau")}, 1, {"fifo.gau", "is a FIFO"}},
      {{"run", folder.path("fifo.scn")}, 1, {"fifo.scn", "is a FIFO"}},
      {{"run", folder.path("loop.scn")}, 1, {"loop.scn", "Too many levels of symbolic links"}},
      {{"info", folder.path("loop.scn")}, 1, {"loop.scn", "Too many levels of symbolic links"}},
#endif
  };
#ifndef _WIN32
  ASSERT_EQ(mkfifo(folder.path("fifo.gau").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(folder.path("fifo.scn").c_str(), 0600), 0);
  fs::create_symlink("loop2.scn", folder.path("loop.scn"));
  fs::create_symlink("loop.scn", folder.path("loop2.scn"));
#endif
  for (const Invocation& c : cases) expect_run(c, folder.dir().string());
}

#ifndef _WIN32
TEST_F(HostileFiles, OutputLostToAFullDiskIsAFailure) {
  const std::string err = folder.path("err.txt");
  const std::string command = std::string(PANELHOST) + " info '" + gear + "' > /dev/full 2> '" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const auto b = testsupport::file_bytes(err);
  EXPECT_THAT(std::string(b.begin(), b.end()), HasSubstr("cannot write the standard output: No space left"));
}
#endif

}  // namespace

#ifndef _WIN32
// The system loader trusts the file it maps: a few changed bytes in a module can crash it, or end
// the process with its own assertion, inside the load or the unload. Copies of a module damaged at
// random (the same copies every run) each end in one line and a documented exit code.
TEST(DamagedModules, NeverCrashTheHost) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers report a damaged module's own bad reads themselves, at length";
#endif
  linktest::LinkTurn turn;
  testsupport::TempFolder dir("damaged");
  const std::vector<uint8_t> good = testsupport::file_bytes(testsupport::gauge_path("j4gear"));
  ASSERT_GT(good.size(), 1000u);
  uint32_t seed = 2024;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  int refused = 0;
  for (int copy = 0; copy < 150; ++copy) {
    std::vector<uint8_t> bytes = good;
    for (uint32_t n = 1 + next() % 4; n > 0; --n) bytes[next() % bytes.size()] = uint8_t(next() >> 24);
    const std::string path = dir.path("m" + std::to_string(copy) + ".gau");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto r = testsupport::run_program({PANELHOST, "info", path});
    ASSERT_TRUE(r.code == 0 || r.code == 1 || r.code == 3) << "copy " << copy << ": exit " << r.code << "\n"
                                                           << r.err;
    if (r.code == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      ++refused;
    }
  }
  EXPECT_GT(refused, 0) << "some copies are refused";
}
#endif
