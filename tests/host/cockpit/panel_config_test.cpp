// The panel configuration reader: what a good file gives, and that every malformed line is
// refused with a message naming the file, the line and the fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/cockpit/panel_config.h"

namespace {

using testing::HasSubstr;

// Only Window sections give windows: the gauge under [Views] is not counted, and [WINDOW01] is
// read even though its header is in capitals.
TEST(PanelConfig, ReadsWindowsGaugesOfBothFormsAndTitles) {
  // The trailing // remark on size_mm and the closing \r\n must both be dropped for the size and
  // the last height to read as numbers.
  const char* text =
      "// Q90 panel\n"
      "[Window Titles]\n"
      "Window00=Main Panel\n"
      "\n"
      "[Window00]\n"
      "file=panel.bmp\n"
      "size_mm=640, 400   // drawing area\n"
      "gauge00=j4gear!j4gear, 500, 10\n"
      "gauge01=Lumet.LightSwitch!Lumet.LightSwitch  by Ostrel, 20, 300, 145\n"
      "gauge02=Nordel_HSI_Switch,380,300\n"
      "[Views]\n"
      "gauge03=ignored!ignored, 1, 1\n"
      "[WINDOW01]\n"
      "gauge00=Tarvex.Navs-Q90!Tarvex.Navs-Q90.gau, 0, 0, 284, 174\r\n";
  std::string error;
  const auto c = host::parse_panel_config(text, "panel.cfg", error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->windows.size(), 2u);
  const host::PanelWindow& w = c->windows[0];
  EXPECT_EQ(w.title, "Main Panel");
  EXPECT_EQ(w.width, 640);
  EXPECT_EQ(w.height, 400);
  ASSERT_EQ(w.gauges.size(), 3u);
  EXPECT_EQ(w.gauges[0].file, "j4gear");
  EXPECT_EQ(w.gauges[0].gauge, "j4gear");
  EXPECT_EQ(w.gauges[0].x, 500);
  EXPECT_EQ(w.gauges[0].line, 8);
  // The gauge name keeps its inner blanks; a width alone keeps the height open.
  EXPECT_EQ(w.gauges[1].gauge, "Lumet.LightSwitch  by Ostrel");
  EXPECT_EQ(w.gauges[1].width, 145);
  EXPECT_EQ(w.gauges[1].height, 0);
  EXPECT_EQ(w.gauges[2].file, "Nordel_HSI_Switch");
  // Without a '!' the whole entry names the file, and the gauge name stays empty.
  EXPECT_EQ(w.gauges[2].gauge, "");
  EXPECT_EQ(w.gauges[2].y, 300);
  // No entry in [Window Titles] names this window, so its title is its section header as written.
  EXPECT_EQ(c->windows[1].title, "WINDOW01");
  EXPECT_EQ(c->windows[1].gauges[0].height, 174);
}

struct Bad {
  const char* text;
  const char* message;  // after "cfg:<line>: "
};

TEST(PanelConfig, RefusesMalformedLinesNamingFileAndLine) {
  // A second header that differs only in case counts as the same section, and a repeated gauge key
  // names both of its lines.
  const Bad kCases[] = {
      {"[Window00\ngauge00=a!b,1,2\n", "cfg:1: a section header needs its closing ']'"},
      {"[Window00]\ngauge00=a!b, 10\n", "cfg:2: gauge00 wants 'file!gauge, x, y[, w, h]'"},
      {"[Window00]\n\ngauge00=a!b, 1x, 2\n", "cfg:3: gauge00: x '1x' is not a whole number"},
      {"[Window00]\ngauge00=a!b, 1, 2, 0, 5\n", "cfg:2: gauge00: width 0 is out of range"},
      {"[Window00]\ngauge00=!b, 1, 2\n", "cfg:2: gauge00: the gauge file is missing"},
      {"[Window00]\ngauge00=a!, 1, 2\n", "cfg:2: gauge00: a gauge name is missing after '!'"},
      {"[Window00]\ngauge00=a, 1, 2\ngauge00=b, 3, 4\n",
       "cfg:3: gauge00 appears twice in [Window00] (first on line 2)"},
      {"gauge00=a, 1, 2\n", "cfg:1: 'gauge00' stands outside any [section]"},
      {"[Window00]\njust words\n", "cfg:2: expected key=value"},
      {"[Window00]\nsize_mm=640\n", "cfg:2: size_mm wants two whole numbers"},
      {"[Window00]\n[window00]\n", "cfg:2: section [window00] appears twice"},
  };
  for (const Bad& b : kCases) {
    std::string error;
    EXPECT_FALSE(host::parse_panel_config(b.text, "cfg", error)) << b.text;
    EXPECT_THAT(error, HasSubstr(b.message)) << b.text;
  }
}

}  // namespace
