// The panel.cfg editor: our lines in, every other byte kept, and out again to the original.
#include "host/install/panel_cfg_edit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::install::add_gauges;
using host::install::GaugeLine;
using host::install::line_diff;
using host::install::remove_gauges;
using testing::ElementsAre;
using testing::HasSubstr;

// Each GaugeLine pairs a module name with the text written after "gaugeNN=".
const std::vector<GaugeLine> kTwo = {{"j4gear", "j4gear!j4gear, 600, 250"},
                                     {"Nordel_HSI_Switch", "Nordel_HSI_Switch, 330, 420"}};
// remove_gauges takes only the module names, not the full lines.
const std::vector<std::string> kModules = {"j4gear", "Nordel_HSI_Switch"};

// An aircraft's panel as the simulator ships them: titles, several windows, a virtual cockpit,
// keys the host does not use, comments, gauge names with spaces, CRLF line ends.
const std::string kPanel =
    "// Q90 test panel\r\n"
    "[Window Titles]\r\n"
    "Window00=Main Panel\r\n"
    "Window01=Overhead\r\n"
    "\r\n"
    "[Window00]\r\n"
    "file=panel.bmp\r\n"
    "size_mm=640,480\r\n"
    "Background_color=0,0,0\r\n"
    "ident=MAIN_PANEL\r\n"
    "gauge00=Cessna!Airspeed, 10, 10\r\n"
    "gauge12=My Gauges!Clock  Face, 100, 10 // a clock\r\n"
    "gauge03=Cessna!Altimeter, 200, 10\r\n"
    "\r\n"
    "// the overhead\r\n"
    "[Window01]\r\n"
    "size_mm=300,200\r\n"
    "gauge00=Cessna!Attitude, 5, 5\r\n"
    "\r\n"
    "[Vcockpit01]\r\n"
    "Background_color=0,0,0\r\n"
    "gauge00=Cessna!Airspeed, 1, 1\r\n"
    "\r\n"
    "[Default View]\r\n"
    "X=0\r\n"
    "[Color]\r\n"
    "Day=255,255,255\r\n";

TEST(PanelCfgEdit, AddsAfterTheHighestGaugeOfTheWindowKeepingEveryOtherByteAndComesOutAgain) {
  std::string error;
  // Window00 holds gauge00, gauge12 and gauge03, out of order. The new lines are numbered after
  // the highest, giving gauge13 and gauge14, and go in after gauge03, the section's last line.
  const auto added = add_gauges(kPanel, "panel.cfg", 0, kTwo, error);
  ASSERT_TRUE(added) << error;
  std::string expected = kPanel;
  const std::string after = "gauge03=Cessna!Altimeter, 200, 10\r\n";
  // They go in right after the Altimeter line, before the blank line that closes the section, and
  // each ends in CRLF like the rest of the file.
  expected.insert(expected.find(after) + after.size(),
                  "gauge13=j4gear!j4gear, 600, 250\r\ngauge14=Nordel_HSI_Switch, 330, 420\r\n");
  EXPECT_EQ(added->text, expected);
  EXPECT_EQ(added->section, "Window00");
  EXPECT_THAT(added->added,
              ElementsAre("gauge13=j4gear!j4gear, 600, 250", "gauge14=Nordel_HSI_Switch, 330, 420"));

  // A second install finds both and changes nothing.
  const auto again = add_gauges(added->text, "panel.cfg", 0, kTwo, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->text, added->text);
  EXPECT_TRUE(again->added.empty());
  // Each entry in already names the module, the key and the section where it was found.
  EXPECT_THAT(again->already,
              ElementsAre("j4gear: gauge13 in [Window00]", "Nordel_HSI_Switch: gauge14 in [Window00]"));

  // remove_gauges gets both the current text and the original, so it can tell which lines install
  // added.
  const auto removed = remove_gauges(added->text, kPanel, "panel.cfg", kModules, error);
  ASSERT_TRUE(removed) << error;
  EXPECT_EQ(removed->text, kPanel);
  EXPECT_EQ(removed->removed.size(), 2u);
}

// Where the lines go and which line ends they get, for the shapes a window section takes.
struct Shape {
  const char* name;
  const char* before;
  int window;
  const char* after;
};

// Cases: LF files get LF lines. A last line without an end gains CRLF, and the new last line has
// none. A window with no gauges starts at gauge00, placed before the comment that leads into the
// next section. "[window02]" in lower case matches window 2. Window01's gauge07 is followed by
// gauge08 and gauge09.
const Shape kShapes[] = {
    {"LF line ends", "[Window00]\ngauge00=a!b, 1, 2\n\n[Color]\nDay=1\n", 0,
     "[Window00]\ngauge00=a!b, 1, 2\ngauge01=j4gear!j4gear, 600, 250\ngauge02=Nordel_HSI_Switch, 330, 420\n\n"
     "[Color]\nDay=1\n"},
    {"last line without its line end", "[Window00]\r\nsize_mm=10,10\r\ngauge04=a!b, 1, 2", 0,
     "[Window00]\r\nsize_mm=10,10\r\ngauge04=a!b, 1, 2\r\ngauge05=j4gear!j4gear, 600, 250\r\n"
     "gauge06=Nordel_HSI_Switch, 330, 420"},
    {"a window with no gauges: after its last key, before the comment that leads on",
     "[Window00]\nsize_mm=10,10\n// next\n[Window01]\n", 0,
     "[Window00]\nsize_mm=10,10\ngauge00=j4gear!j4gear, 600, 250\ngauge01=Nordel_HSI_Switch, 330, 420\n// "
     "next\n"
     "[Window01]\n"},
    {"a bare section header at the end of the file", "[Window00]\ngauge00=a!b, 1, 2\n[window02]", 2,
     "[Window00]\ngauge00=a!b, 1, 2\n[window02]\ngauge00=j4gear!j4gear, 600, 250\ngauge01=Nordel_HSI_Switch, "
     "330, 420"},
    {"--window 1 among three", "[Window00]\ngauge00=a!b,1,2\n[Window01]\ngauge07=c!d,1,2\n[Window02]\n", 1,
     "[Window00]\ngauge00=a!b,1,2\n[Window01]\ngauge07=c!d,1,2\ngauge08=j4gear!j4gear, 600, 250\n"
     "gauge09=Nordel_HSI_Switch, 330, 420\n[Window02]\n"},
};

TEST(PanelCfgEdit, ShapesOfWindowSectionsAndLineEnds) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    std::string error;
    const auto added = add_gauges(s.before, "panel.cfg", s.window, kTwo, error);
    ASSERT_TRUE(added) << error;
    EXPECT_EQ(added->text, s.after);
    const auto removed = remove_gauges(added->text, s.before, "panel.cfg", kModules, error);
    ASSERT_TRUE(removed) << error;
    // Every shape must come back byte for byte after remove.
    EXPECT_EQ(removed->text, s.before);
  }
}

TEST(PanelCfgEdit, AGaugeOfOursAlreadyInAnyWindowIsNotAddedAgainNorTakenOut) {
  // "J4GEAR.gau!j4gear" counts as module j4gear despite the case and the ".gau", and it is found
  // even in Window01, although the target is window 0.
  const std::string panel = "[Window00]\ngauge00=a!b, 1, 2\n[Window01]\ngauge00=J4GEAR.gau!j4gear, 5, 5\n";
  std::string error;
  const auto added = add_gauges(panel, "panel.cfg", 0, kTwo, error);
  ASSERT_TRUE(added) << error;
  EXPECT_THAT(added->added, ElementsAre("gauge01=Nordel_HSI_Switch, 330, 420"));
  EXPECT_THAT(added->already, ElementsAre("j4gear: gauge00 in [Window01]"));
  // The hand-made line was there before: uninstall leaves it.
  const auto removed = remove_gauges(added->text, panel, "panel.cfg", kModules, error);
  ASSERT_TRUE(removed) << error;
  EXPECT_EQ(removed->text, panel);
}

TEST(PanelCfgEdit, UninstallAfterTheSimmerMovedThingsTakesOutOnlyOurLines) {
  std::string error;
  const auto added = add_gauges(kPanel, "panel.cfg", 0, kTwo, error);
  ASSERT_TRUE(added) << error;
  std::string edited = added->text;
  // 15 is the length of "Day=255,255,255". The edit stands in for a change the user made after
  // install, which uninstall must keep.
  edited.replace(edited.find("Day=255,255,255"), 15, "Day=200,200,200");
  const auto removed = remove_gauges(edited, kPanel, "panel.cfg", kModules, error);
  ASSERT_TRUE(removed) << error;
  std::string expected = kPanel;
  expected.replace(expected.find("Day=255,255,255"), 15, "Day=200,200,200");
  EXPECT_EQ(removed->text, expected);
}

TEST(PanelCfgEdit, RefusesAFileItCannotReadOrAWindowItDoesNotHave) {
  struct Case {
    const char* text;
    int window;
    const char* error;
  };
  const Case cases[] = {
      {"[Window00]\ngauge00=a!b, 1, 2\ngauge01=c!d, 1\n", 0, "panel.cfg:3: gauge01 wants"},
      {"[Window00]\nsize_mm=1,1\nstray line\n", 0, "panel.cfg:3: expected key=value"},
      {"[Window00]\n[Window02]\n[Vcockpit01]\n", 1,
       "panel.cfg: no section [Window01] (it has Window00, Window02)"},
      {"[Vcockpit01]\ngauge00=a!b, 1, 2\n", 0, "no section [Window00] (it has no window sections)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(add_gauges(c.text, "panel.cfg", c.window, kTwo, error));
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

TEST(PanelCfgEdit, DryRunDiffShowsTheAddedLinesInTheirPlace) {
  std::string error;
  const auto added = add_gauges(kPanel, "panel.cfg", 0, kTwo, error);
  ASSERT_TRUE(added) << error;
  EXPECT_EQ(line_diff(kPanel, added->text, "panel.cfg"),
            "--- panel.cfg\n+++ panel.cfg\n"
            "@@ -11,6 +11,8 @@\n"
            " gauge00=Cessna!Airspeed, 10, 10\n"
            " gauge12=My Gauges!Clock  Face, 100, 10 // a clock\n"
            " gauge03=Cessna!Altimeter, 200, 10\n"
            "+gauge13=j4gear!j4gear, 600, 250\n"
            "+gauge14=Nordel_HSI_Switch, 330, 420\n"
            " \n"
            " // the overhead\n"
            " [Window01]\n");
  // Identical texts give an empty diff with no headers.
  EXPECT_EQ(line_diff(kPanel, kPanel, "panel.cfg"), "");
  // Uninstall's diff takes the same lines out.
  const std::string back = line_diff(added->text, kPanel, "panel.cfg");
  // The reverse diff removes the same two lines, so the hunk shrinks from 8 lines to 6.
  EXPECT_THAT(back, HasSubstr("@@ -11,8 +11,6 @@\n"));
  EXPECT_THAT(back, HasSubstr("\n-gauge13=j4gear!j4gear, 600, 250\n-gauge14=Nordel_HSI_Switch, 330, 420\n"));
}

}  // namespace
