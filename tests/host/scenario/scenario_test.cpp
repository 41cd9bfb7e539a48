// The scenario reader: what a good file gives, that every malformed line is refused with a
// message naming the file, the line and the fault, and that the README teaches the same language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/scenario/scenario.h"

namespace {

using testing::HasSubstr;

// A scenario text that must be refused, and a part of the message the refusal must contain.
struct Bad {
  const char* text;
  const char* message;
};

// One line of each command form, read as file s.scn; the full-line comment gives no step, so 22
// lines give 21 steps.
TEST(Scenario, ReadsEveryCommand) {
  const char* text =
      "# a comment\n"
      "panel panels/q90/panel.cfg\n"
      "load j4gear at 10,20 size 60,125 as gear   # trailing comment\n"
      "set 331=0 2=2560.5\n"
      "descend 700\n"
      "run 18\n"
      "run 2.5s\n"
      "run 3 frames\n"
      "run until 65570 within 10 s\n"
      "run until height 250.5\n"
      "click gear 5,5 x3\n"
      "expect event 65570 16383\n"
      "expect event 66124 -5000\n"
      "expect no event 65751\n"
      "expect text autopilot 4 \"# 12\"\n"
      "expect image gear 1 none\n"
      "expect var SWITCH_FLAG 1\n"
      "expect link unit_flags[1] 1\n"
      "expect link slot[0] \"_3\"\n"
      "expect token 332 16383\n"
      "snapshot gear down\n"
      "print link\n";
  std::string error;
  const auto s = host::parse_scenario(text, "s.scn", error);
  ASSERT_TRUE(s) << error;
  const auto& c = s->steps;
  ASSERT_EQ(c.size(), 21u);
  using std::get;
  EXPECT_EQ(get<host::Panel>(c[0].command).path, "panels/q90/panel.cfg");
  const auto& load = get<host::Load>(c[1].command);
  EXPECT_EQ(c[1].line, 3);
  EXPECT_TRUE(load.placed);
  EXPECT_EQ(load.height, 125);
  EXPECT_EQ(load.alias, "gear");
  const auto& set = get<host::Set>(c[2].command);
  ASSERT_EQ(set.settings.size(), 2u);
  EXPECT_EQ(set.settings[1].token, 2u);
  EXPECT_DOUBLE_EQ(set.settings[1].value, 2560.5);
  EXPECT_DOUBLE_EQ(get<host::Descend>(c[3].command).feet_per_minute, 700);
  // A bare count and 'frames' both give frames; 's' gives seconds instead.
  EXPECT_EQ(get<host::Run>(c[4].command).length.frames, 18);
  EXPECT_DOUBLE_EQ(get<host::Run>(c[5].command).length.seconds, 2.5);
  EXPECT_EQ(get<host::Run>(c[6].command).length.frames, 3);
  EXPECT_DOUBLE_EQ(get<host::RunUntil>(c[7].command).limit.seconds, 10);
  EXPECT_EQ(get<host::RunUntil>(c[7].command).event, 65570u);
  EXPECT_DOUBLE_EQ(get<host::RunUntilHeight>(c.at(8).command).feet, 250.5);
  // 'run until height' with no 'within' gets a limit of 60 seconds.
  EXPECT_DOUBLE_EQ(get<host::RunUntilHeight>(c[8].command).limit.seconds, 60);  // the default limit
  EXPECT_EQ(get<host::Click>(c[9].command).count, 3);
  EXPECT_EQ(get<host::ExpectEvent>(c[10].command).value, 16383u);
  EXPECT_EQ(get<host::ExpectEvent>(c[11].command).value, uint32_t(-5000));  // two's complement, as sent
  EXPECT_EQ(get<host::ExpectNoEvent>(c[12].command).event, 65751u);
  // The '#' inside double quotes stays part of the text and does not start a comment.
  EXPECT_EQ(get<host::ExpectText>(c[13].command).text, "# 12");
  EXPECT_EQ(get<host::ExpectText>(c[13].command).element, 4);
  // 'none' reads as image -1.
  EXPECT_EQ(get<host::ExpectImage>(c[14].command).image, -1);
  EXPECT_EQ(get<host::ExpectLink>(c[16].command).field, "unit_flags[1]");
  EXPECT_EQ(get<host::ExpectLink>(c[17].command).text, "_3");
  EXPECT_EQ(get<host::ExpectToken>(c[18].command).token, 332u);
  EXPECT_EQ(get<host::Snapshot>(c[19].command).label, "gear down");
  EXPECT_TRUE(std::holds_alternative<host::PrintLink>(c[20].command));
}

TEST(Scenario, RefusesMalformedLinesNamingFileAndLine) {
  const Bad kCases[] = {
      {"fly 3\n", "s:1: unknown command 'fly'"},
      {"\nload\n", "s:2: load wants a .gau file"},
      {"load j4gear at 10\n", "s:1: at wants two whole numbers X,Y, not '10'"},
      {"load j4gear beside x\n", "s:1: load: unknown word 'beside'"},
      {"set 331\n", "s:1: set '331': wants TOKEN=VALUE"},
      {"set 331=down\n", "s:1: set '331=down': the value is not a number"},
      {"run\n", "s:1: run wants frames"},
      {"run 2 minutes\n", "s:1: run: the unit is 'frames' or 's'"},
      {"run -3\n", "s:1: run: '-3' is not a frame count"},
      {"run until EV_NOTHING\n", "s:1: 'EV_NOTHING' is neither a key event id nor an EV_ name"},
      {"click gear\n", "s:1: click wants a gauge and a point"},
      {"click gear 1,2 3\n", "s:1: click: repeats are written x1 to x10000, not '3'"},
      {"expect text ap four \"x\"\n", "s:1: an element is its place in drawing order"},
      {"expect text ap 4 x\n", "s:1: expect text: the text goes in double quotes"},
      {"expect image gear 1 blue\n", "s:1: expect image: 'blue' is neither an image index nor 'none'"},
      {"expect event 65570 lots\n", "s:1: expect event: value 'lots' is not a 32-bit whole number"},
      {"expect weather fine\n",
       "s:1: expect what? 'weather' (event, no event, text, image, var, link or token)"},
      {"expect\n", "s:1: expect wants what: event, no event, text, image, var, link or token"},
      {"expect no news\n", "s:1: expect no event EVENT"},
      {"run until\n", "s:1: run until wants an event or 'height FT'"},
      {"print the link\n", "s:1: unknown command 'print'"},
      {"descend fast\n", "s:1: descend: rate 'fast' is not a number"},
  };
  for (const Bad& b : kCases) {
    std::string error;
    EXPECT_FALSE(host::parse_scenario(b.text, "s", error)) << b.text;
    EXPECT_THAT(error, HasSubstr(b.message)) << b.text;
  }
}

// The README's table of scenario commands is the host's own table, row for row: a command
// added, renamed or reworded in one place and not the other fails here.
TEST(Scenario, ReadmeListsEveryCommandAsTheHostKnowsIt) {
  std::ifstream in(README_PATH);
  ASSERT_TRUE(in) << README_PATH;
  std::vector<std::string> rows;
  bool in_section = false;
  for (std::string line; std::getline(in, line);) {
    // Every level-two heading ends the section or starts it again, so only rows under '##
    // Scenarios' are gathered, up to the next '## ' heading.
    if (line.starts_with("## ")) in_section = line == "## Scenarios";
    // Command rows begin with a code cell; the table's header and rule lines do not, so they are
    // left out.
    if (in_section && line.starts_with("| `")) rows.push_back(line);
  }
  std::vector<std::string> expected;
  for (const host::CommandInfo& c : host::scenario_commands()) {
    std::string usage;
    // A bare '|' would split a Markdown table cell, so the README writes it as '\|' and the
    // expected row escapes it the same way: a|b becomes a\|b.
    for (char ch : std::string(c.usage)) usage += ch == '|' ? std::string("\\|") : std::string(1, ch);
    expected.push_back("| `" + usage + "` | " + c.about + " |");
  }
  // The comparison is of whole vectors, so order matters too: the README must list the commands in
  // the host's own order, with neither extra rows nor missing ones.
  EXPECT_EQ(rows, expected);
}

// Help for `panelhost run` comes from the same table: every usage is in it.
TEST(Scenario, HelpListsEveryCommand) {
  // Only the usage text of each command has to appear, word for word, in the help; the about texts
  // are not checked here.
  const std::string help = host::scenario_help();
  for (const host::CommandInfo& c : host::scenario_commands())
    EXPECT_THAT(help, HasSubstr(c.usage)) << c.usage;
}

}  // namespace
