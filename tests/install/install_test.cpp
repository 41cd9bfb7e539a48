// install, uninstall and check on simulator folders made here, from the build's gauges folder.
#include "host/install/install.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "host/cli/cockpit_command.h"
#include "host/cockpit/cockpit.h"
#include "host/cockpit/sim_model.h"
#include "host/core/exit_codes.h"
#include "tests/support/link_support.h"
#include "tests/support/temp_folder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using host::install::Target;
using testing::HasSubstr;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Binary mode keeps the CRLF pairs, so the panel text and the backup compare byte for byte with
  // kPanel.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Window00 holds gauge00 and gauge03, so the lines install adds are numbered from gauge04. The
// five added lines run from gauge04 to gauge08 and end just before the blank line and [Window01].
const std::string kPanel =
    "// Q90 test panel\r\n[Window Titles]\r\nWindow00=Main Panel\r\nWindow01=Overhead\r\n\r\n"
    "[Window00]\r\nsize_mm=640,480\r\nBackground_color=0,0,0\r\nident=MAIN_PANEL\r\n"
    "gauge00=Cessna!Airspeed, 10, 10\r\ngauge03=My Gauges!Clock Face, 100, 10\r\n\r\n"
    "[Window01]\r\ngauge00=Cessna!Attitude, 5, 5\r\n\r\n[Vcockpit01]\r\ngauge00=Cessna!Airspeed, 1, 1\r\n"
    "[Default View]\r\nX=0\r\n";

// A simulator's folder: its own Gauges and Sound folders (spelt as an old installer left them)
// and one aircraft with a panel.
class SimFolder : public testsupport::TempFolder {
 public:
  // The folders are spelt GAUGES and SOUND in capitals, so install must find them whatever their
  // case rather than create Gauges or Sound beside them.
  SimFolder() : TempFolder("sim") {
    write("GAUGES/Cessna.gau", {1});
    write("SOUND/engine.wav", {2});
    panel_ = write("Aircraft/Q90 Test/Panel/panel.cfg", bytes(kPanel));
  }
  Target target() const {
    Target t;
    t.sim_dir = dir().string();
    // The lower-case "q90" has to find the folder "Q90 Test"; the "several aircraft" case shows
    // that it also matches "Q90 Cargo".
    t.aircraft = "q90";
    t.source = GAUGES_DIR;
    return t;
  }
  const std::string& panel() const { return panel_; }
  // Every file below the folder with its bytes.
  std::map<std::string, std::string> tree() const {
    std::map<std::string, std::string> out;
    // Folders are recorded as "<folder>", so a folder that is created and then left behind shows
    // up when two trees are compared. Paths use forward slashes on every platform.
    for (const auto& e : fs::recursive_directory_iterator(dir()))
      out[fs::relative(e.path(), dir()).generic_string()] =
          e.is_regular_file() ? read_text(e.path()) : "<folder>";
    return out;
  }

 private:
  std::string panel_;
};

struct Outcome {
  int code;
  std::string out, err;
};

template <class F>
Outcome captured(F&& f) {
  // Both streams are captured before f runs and read back after it returns, so out and err hold
  // only what f printed.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = f();
  Outcome r{code, "", ""};
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

TEST(Install, IntoTheFoldersThatAreThereOnceThenNothingAndUninstallGivesEverythingBack) {
  SimFolder sim;
  // This snapshot is what uninstall must restore exactly.
  const auto before = sim.tree();
  const Outcome first = captured([&] { return host::install::install(sim.target()); });
  ASSERT_EQ(first.code, host::kExitSuccess) << first.err;
  // The existing folders whatever their case, no second Gauges or sound folder beside them.
  for (const char* f : {"GAUGES/j4gear.gau", "GAUGES/Tarvex.Autopilot-Q90.gau", "SOUND/-apdisco.wav",
                        "SOUND/LevelWarning.wav", "SOUND/Nordel_HSI_Switch.wav"})
    EXPECT_TRUE(fs::is_regular_file(sim.dir() / f)) << f;
  std::set<std::string> top;
  for (const auto& e : fs::directory_iterator(sim.dir())) top.insert(e.path().filename().string());
  // Exactly three entries at the top level prove no second Gauges or Sound folder was made in
  // another case.
  EXPECT_EQ(top, (std::set<std::string>{"Aircraft", "GAUGES", "SOUND"}));
  EXPECT_EQ(read_text(sim.dir() / "GAUGES/j4gear.gau"), read_text(fs::path(GAUGES_DIR) / "j4gear.gau"));
  const std::string installed = read_text(sim.panel());
  EXPECT_THAT(installed, HasSubstr("gauge03=My Gauges!Clock Face, 100, 10\r\n"
                                   "gauge04=Tarvex.Navs-Q90!Tarvex.Navs-Q90.gau, 470, 360\r\n"));
  EXPECT_THAT(installed, HasSubstr("gauge08=Nordel_HSI_Switch, 330, 420\r\n\r\n[Window01]"));
  // The backup holds the panel's original bytes, CRLF included.
  EXPECT_EQ(read_text(sim.panel() + host::install::kBackupSuffix), kPanel);

  const auto after_first = sim.tree();
  const Outcome second = captured([&] { return host::install::install(sim.target()); });
  EXPECT_EQ(second.code, host::kExitSuccess) << second.err;
  // A repeated install must not touch any file, the backup included.
  EXPECT_EQ(sim.tree(), after_first);
  EXPECT_THAT(second.out, HasSubstr("nothing to add"));

  const Outcome removed = captured([&] { return host::install::uninstall(sim.target()); });
  EXPECT_EQ(removed.code, host::kExitSuccess) << removed.err;
  // Matching the first snapshot means uninstall also deletes the backup and every gauge and sound
  // the install copied.
  EXPECT_EQ(sim.tree(), before);
}

TEST(Install, DryRunShowsTheDiffAndChangesNothing) {
  SimFolder sim;
  const auto before = sim.tree();
  Target t = sim.target();
  t.dry_run = true;
  const Outcome r = captured([&] { return host::install::install(t); });
  EXPECT_EQ(r.code, host::kExitSuccess) << r.err;
  EXPECT_EQ(sim.tree(), before);
  EXPECT_THAT(r.out, HasSubstr("would copy Gauges/j4gear.gau\n"));
  // The dry run prints the copy it would make and the panel diff, with j4gear as the third added
  // line (gauge06).
  EXPECT_THAT(r.out, HasSubstr("+gauge06=j4gear!j4gear, 600, 250\n"));
}

TEST(Install, AFileItReplacesIsKeptAndComesBackAtUninstall) {
  SimFolder sim;
  sim.write("GAUGES/j4gear.gau", bytes("an older j4gear"));
  const auto before = sim.tree();
  ASSERT_EQ(captured([&] { return host::install::install(sim.target()); }).code, host::kExitSuccess);
  // The older file is kept beside the new one under the ".q90-backup" suffix, and uninstall puts
  // it back.
  EXPECT_EQ(read_text(sim.dir() / "GAUGES/j4gear.gau.q90-backup"), "an older j4gear");
  ASSERT_EQ(captured([&] { return host::install::uninstall(sim.target()); }).code, host::kExitSuccess);
  EXPECT_EQ(sim.tree(), before);
}

// Each bad input: one line naming the cause, exit code 1, the panel.cfg as it was.
TEST(Install, BadInputsFailInOneLineAndLeaveThePanelAlone) {
  struct Case {
    const char* name;
    // prepare spoils a fresh folder or target in one way before install runs.
    void (*prepare)(SimFolder&, Target&);
    const char* message;
  };
  const Case cases[] = {
      {"no such folder", [](SimFolder&, Target& t) { t.sim_dir += "/nope"; }, "nope: no such folder"},
      {"no panel.cfg",
       [](SimFolder& s, Target& t) { s.touch("Aircraft/Glider/model.mdl"), t.aircraft = "glider"; },
       "Glider/panel/panel.cfg: no panel.cfg"},
      {"a line it cannot read",
       [](SimFolder& s, Target&) {
         s.write("Aircraft/Q90 Test/Panel/panel.cfg", bytes("[Window00]\r\ngauge00=x\r\n"));
       },
       "panel.cfg:2: gauge00 wants"},
      {"read-only",
       [](SimFolder& s, Target&) {
         fs::permissions(s.panel(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       "panel.cfg: the file is read-only"},
      {"no such window", [](SimFolder&, Target& t) { t.window = 7; },
       "no section [Window07] (it has Window00, Window01)"},
      {"no such aircraft", [](SimFolder&, Target& t) { t.aircraft = "Concorde"; },
       "--aircraft 'Concorde' matches no aircraft"},
      {"several aircraft",
       [](SimFolder& s, Target&) { s.write("Aircraft/Q90 Cargo/panel/panel.cfg", bytes("[Window00]\r\n")); },
       "--aircraft 'q90' matches several aircraft: Q90 Cargo, Q90 Test"},
      {"no aircraft named, several there",
       [](SimFolder& s, Target& t) {
         s.write("Aircraft/Cessna/panel/panel.cfg", bytes("[Window00]\r\n"));
         t.aircraft.clear();
       },
       "name the aircraft with --aircraft NAME or --panel PATH"},
      {"a --panel that is not there",
       [](SimFolder& s, Target& t) { t.panel = s.path("elsewhere/panel.cfg"); },
       "panel.cfg: no panel.cfg there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFolder sim;
    Target t = sim.target();
    c.prepare(sim, t);
    const std::string panel = read_text(sim.panel());
    const Outcome r = captured([&] { return host::install::install(t); });
    EXPECT_EQ(r.code, host::kExitError);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // Exactly one newline means the cause is reported in a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(read_text(sim.panel()), panel);
    // No backup and no copied gauge prove that install checks everything before it copies or
    // writes anything.
    EXPECT_FALSE(fs::exists(sim.panel() + host::install::kBackupSuffix));
    EXPECT_FALSE(fs::exists(sim.dir() / "GAUGES/j4gear.gau"));
    // This runs for every case, since adding the owner's write bit does nothing to a panel that
    // already has it.
    fs::permissions(sim.panel(), fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST(Check, FindsOurGaugesAndSoundsAndFliesAFrameOrNamesWhatIsMissing) {
  linktest::LinkTurn turn;
  SimFolder sim;
  ASSERT_EQ(captured([&] { return host::install::install(sim.target()); }).code, host::kExitSuccess);
  const Outcome good = captured([&] { return host::install::check(sim.target()); });
  EXPECT_EQ(good.code, host::kExitSuccess) << good.out << good.err;
  EXPECT_THAT(good.out, HasSubstr("[Window00] gauge06 j4gear: found "));
  EXPECT_THAT(good.out, HasSubstr("j4gear.gau (ours)\n"));
  EXPECT_THAT(good.out, HasSubstr("[Window00] gauge00 Cessna: found "));
  // "My Gauges" is reported missing, yet the check still succeeds; only the gauges and sounds this
  // install owns decide the exit code.
  EXPECT_THAT(good.out, HasSubstr("[Window00] gauge03 My Gauges: missing "));
  EXPECT_THAT(good.out, HasSubstr("sound Sound\\Nordel_HSI_Switch.wav: found "));
  // All 5 of our gauges load here. After j4gear is removed below, only 4 load and the check fails.
  EXPECT_THAT(good.out, HasSubstr("loaded 5 of our gauges and ran one frame"));

  fs::remove(sim.dir() / "GAUGES/j4gear.gau");
  fs::remove(sim.dir() / "SOUND/LevelWarning.wav");
  const Outcome bad = captured([&] { return host::install::check(sim.target()); });
  EXPECT_EQ(bad.code, host::kExitError);
  EXPECT_THAT(bad.out, HasSubstr("[Window00] gauge06 j4gear: missing "));
  EXPECT_THAT(bad.out, HasSubstr("j4gear.gau (ours)\n"));
  EXPECT_THAT(bad.out, HasSubstr("sound sound\\LevelWarning.wav: missing "));
  EXPECT_THAT(bad.out, HasSubstr("loaded 4 of our gauges"));
}

// The approach flown from the simulator's folder the install filled, as the simulator would
// have it: the gauges from its Gauges folder, their sounds from its own folder.
TEST(Install, TheApproachFliesFromTheInstalledFolder) {
  linktest::LinkTurn turn;
  SimFolder sim;
  ASSERT_EQ(captured([&] { return host::install::install(sim.target()); }).code, host::kExitSuccess);
  const fs::path before = fs::current_path();
  host::Host h(host::apply_key_event);
  host::CockpitArgs a;
  // The gauges come from the simulator's GAUGES folder that install filled, not from the build's
  // folder.
  a.gauge_dirs = {sim.path("GAUGES")};
  a.folder = sim.dir().string();
  a.out_dir = sim.path("out");
  const Outcome r = captured([&] { return host::run_cockpit(h, a); });
  fs::current_path(before);
  EXPECT_EQ(r.code, host::kExitSuccess) << r.out << r.err;
  EXPECT_THAT(read_text(sim.dir() / "out/timeline.txt"), HasSubstr("EV_AUTO_FLIGHT"));
}

TEST(Release, ThePanelLinesFileHoldsTheLinesInstallAdds) {
  std::string expected;
  int n = 0;
  // The expected text numbers the lines from gauge00 in the order gauge_lines gives, each ending
  // in LF.
  for (const auto& l : host::install::gauge_lines())
    expected += "gauge0" + std::to_string(n++) + "=" + l.value + "\n";
  EXPECT_EQ(read_text(fs::path(RELEASE_DOCS_DIR) / "Q90-panel.cfg.txt"), expected);
}

#if defined(_WIN32)
// Every module names the project's version, read back by Windows.
TEST(Release, EveryModuleCarriesTheProjectVersion) {
  for (const auto& l : host::install::gauge_lines()) {
    SCOPED_TRACE(l.module);
    const std::string path = std::string(GAUGES_DIR) + "/" + l.module + ".gau";
    DWORD ignored = 0;
    // A size of 0 means the module carries no version resource.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    void* value = nullptr;
    UINT len = 0;
    // 040904E4 selects the string table for US English in code page 1252.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &value, &len));
    EXPECT_STREQ(static_cast<const char*>(value), PROJECT_VERSION);
  }
}
#endif

}  // namespace
