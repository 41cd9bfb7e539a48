// panelhost as a new user meets it: bad command lines and bad files each end in one line naming
// the cause and a documented exit code, never a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/gauges.h"
#include "tests/support/link_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Files a user may hand the host by mistake, in one folder.
class BadFiles : public testing::Test {
 protected:
  BadFiles() {
    const auto gear = testsupport::file_bytes(testsupport::gauge_path("j4gear"));
    truncated = folder.write("cut/j4gear.gau", std::vector<uint8_t>(gear.begin(), gear.begin() + 5000));
    alone = folder.write("alone/j4gear.gau", gear);  // without its art folder
    const std::string scn = "load j4gear.gau\nsnapshot first\n";
    alone_scenario = folder.write("alone/bitmap.scn", std::vector<uint8_t>(scn.begin(), scn.end()));
    std::vector<uint8_t> pe(512, 0), elf(512, 0);
    pe[0] = 'M', pe[1] = 'Z';
    elf[0] = 0x7F, elf[1] = 'E', elf[2] = 'L', elf[3] = 'F';
    windows = folder.write("other/windows.gau", pe);
    linux_module = folder.write("other/linux.gau", elf);
    empty = folder.write("other/empty.gau", {});
    text = folder.write("other/notes.gau", {'h', 'e', 'l', 'l', 'o'});
    png = folder.path("o.png");
  }
  // A render reads the cockpit link, which other test programs may be setting up meanwhile.
  linktest::LinkTurn turn;
  testsupport::TempFolder folder{"panelhost"};
  std::string truncated, alone, alone_scenario, windows, linux_module, empty, text, png;
};

struct Case {
  std::vector<std::string> args;
  int code;
  std::vector<std::string> words;  // each must be in the message
};

void expect_case(const Case& c, const std::string& cwd = "") {
  std::vector<std::string> args{PANELHOST};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::string shown;
  for (const auto& a : c.args) shown += a + " ";
  SCOPED_TRACE(shown);
  const testsupport::ProgramResult r = testsupport::run_program(args, cwd);
  EXPECT_EQ(r.code, c.code) << r.out << r.err;
  for (const auto& w : c.words) EXPECT_THAT(r.err, HasSubstr(w));
  if (c.code != 0) {
    // One line, naming the program.
    EXPECT_THAT(r.err, testing::StartsWith("panelhost: "));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(BadFiles, EachEndsInOneLineAndItsExitCode) {
  const std::string gear = testsupport::gauge_path("j4gear");
  const std::vector<Case> cases = {
      {{"render", folder.path("missing.gau"), "-o", png}, 1, {"missing.gau", "No such file or directory"}},
      {{"render", folder.path("other"), "-o", png}, 1, {"is a folder"}},
      {{"render", empty, "-o", png}, 1, {"is empty"}},
      {{"render", text, "-o", png}, 1, {"notes.gau", "is not a module"}},
      {{"render", gear, "-o", folder.path("no/such/folder/o.png")}, 1, {"cannot write", "No such file"}},
      {{"render", gear, "-o", png, "--set", "332=16383abc"}, 2, {"--set", "332=16383abc"}},
      {{"render", gear, "-o", png, "--set", "333=16383=0"}, 2, {"--set"}},
      {{"render", gear, "-o", png, "--set", "4294967628=16383"}, 2, {"32-bit"}},
      {{"render", gear, "-o", png, "--click", "10,10,10"}, 2, {"--click", "10,10,10"}},
      {{"render", gear, "-o", png, "--click", "10,20x"}, 2, {"--click"}},
      {{"render", gear, "-o", png, "--frames", "0"}, 2, {"--frames"}},
      {{"render", gear}, 2, {"--output"}},
      {{"render", gear, "-o", png, "--bogus"}, 2, {"--bogus"}},
      // No arguments at all fly the built-in approach; options without a subcommand are a usage error.
      {{"--verbose"}, 2, {"subcommand"}},
      {{"fly"}, 2, {"fly"}},
      {{"render", gear, "-o", png, "--set", "331=4.9e-324", "--set", "130=nan", "--set", "165=-inf"}, 0, {}},
#ifdef _WIN32
      {{"render", truncated, "-o", png}, 1, {"cannot load", "j4gear.gau"}},
      {{"render", linux_module, "-o", png}, 1, {"Linux module"}},
#else
      {{"render", truncated, "-o", png}, 1, {"cut short"}},
      {{"render", windows, "-o", png}, 1, {"Windows module", "panelhost.exe", "Wine"}},
      // A missing bitmap fails every subcommand that draws, the same way.
      {{"render", alone, "-o", png}, 1, {"bitmap 4096 not found", "art/j4gear/4096.bmp"}},
      {{"cockpit", alone, "--out-dir", folder.path("c")},
       1,
       {"bitmap 4096 not found", "art/j4gear/4096.bmp"}},
      {{"run", alone_scenario, "-o", folder.path("r")}, 1, {"bitmap.scn:2", "bitmap 4096 not found"}},
      {{"render", gear, "-o", "/dev/full"}, 1, {"/dev/full", "No space left on device"}},
      {{"cockpit", gear, "--out-dir", "/proc/x"}, 1, {"/proc/x"}},
#endif
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(Panelhost, ARelativePathIsTakenFromTheCurrentFolder) {
  linktest::LinkTurn turn;
  const fs::path gear(testsupport::gauge_path("j4gear"));
  testsupport::TempFolder out("relative");
  const auto r = testsupport::run_program({PANELHOST, "render", "j4gear.gau", "-o", out.path("o.png")},
                                          gear.parent_path().string());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(out.path("o.png")));
}

TEST(Panelhost, HelpShowsDefaultsExitCodesAndTheNightNote) {
  const auto top = testsupport::run_program({PANELHOST, "--help"});
  EXPECT_EQ(top.code, 0);
  EXPECT_THAT(top.out, HasSubstr("2 usage, 3 contract violation"));
  const auto render = testsupport::run_program({PANELHOST, "render", "--help"});
  EXPECT_EQ(render.code, 0);
  EXPECT_THAT(render.out, HasSubstr("]=1"));  // the defaults of --frames and --scale
  EXPECT_THAT(render.out, HasSubstr("only in the night view"));
}

TEST(Panelhost, RenderSaysWhetherThePanelIsPoweredAndEventsComeInOrder) {
  linktest::LinkTurn turn;
  testsupport::TempFolder out("render");
  // MP (panel window 50), then the BAROSET push (a key event), then PL (panel window 51).
  const auto r = testsupport::run_program({PANELHOST, "render", testsupport::gauge_path("Tarvex.Navs-Q90"),
                                           "--set", "130=1", "--click", "87,22", "--click", "20,30",
                                           "--click", "87,38", "--link", "-o", out.path("navs.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("panel power: on"));
  EXPECT_THAT(r.out, HasSubstr("unit flags: 130=1 165=0 200=0"));
  const auto mp = r.out.find("panel window 50"), baro = r.out.find("key event 66040"),
             pl = r.out.find("panel window 51");
  ASSERT_NE(mp, std::string::npos) << r.out;
  ASSERT_NE(baro, std::string::npos) << r.out;
  ASSERT_NE(pl, std::string::npos) << r.out;
  EXPECT_LT(mp, baro);
  EXPECT_LT(baro, pl);
}

TEST(Panelhost, VersionIsTheProjects) {
  const auto r = testsupport::run_program({PANELHOST, "--version"});
  EXPECT_EQ(r.code, 0);
  // Windows ends the line with \r\n.
  EXPECT_THAT(r.out, testing::MatchesRegex(std::string("panelhost ") + PANELHOST_VERSION + "\r?\n"));
}

// The power line only for gauges that follow the cockpit link.
TEST(Panelhost, PowerIsToldOnlyForGaugesOnTheLink) {
  linktest::LinkTurn turn;
  testsupport::TempFolder out("power");
  const struct {
    const char* gauge;
    bool told;
  } cases[] = {{"j4gear", false},
               {"Lumet.LightSwitch", false},
               {"Nordel_HSI_Switch", false},
               {"Tarvex.Navs-Q90", true}};
  for (const auto& c : cases) {
    const auto r = testsupport::run_program(
        {PANELHOST, "render", testsupport::gauge_path(c.gauge), "-o", out.path("g.png")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("panel power") != std::string::npos, c.told) << c.gauge << "\n" << r.out;
  }
}

// info numbers the elements as scenarios address them and names the variable a gauge publishes;
// a click prints the variables it changed.
TEST(Panelhost, InfoNumbersElementsAndClicksTellTheVariablesTheyChange) {
  linktest::LinkTurn turn;
  const std::string hsi = testsupport::gauge_path("Nordel_HSI_Switch");
  const auto info = testsupport::run_program({PANELHOST, "info", hsi});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_THAT(info.out, HasSubstr("  #0 "));
  EXPECT_THAT(info.out, HasSubstr("named variable SWITCH_FLAG"));
  testsupport::TempFolder out("click");
  const auto r =
      testsupport::run_program({PANELHOST, "render", hsi, "--click", "5,10", "-o", out.path("h.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("named variable SWITCH_FLAG: 2 -> 1"));
}

}  // namespace
