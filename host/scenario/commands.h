#pragma once
// The scenario language: one small struct per command, each with its words, its usage, what it
// does, how its line is read (parse) and what it does to the cockpit (run). The Command variant
// at the end is the one list of commands: the reader, the help text and the README's table all
// come from it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/core/args.h"

namespace host {

class LineReader;
class Runner;

// A length of simulated time: whole frames, or seconds taken at the frame rate.
struct Duration {
  int frames = 0;
  double seconds = -1;  // -1: given in frames
};

struct Panel {
  static constexpr std::string_view name = "panel";
  static constexpr const char* usage = "panel FILE";
  static constexpr const char* about =
      "loads every gauge of a panel configuration (`[WindowNN]` sections, `gaugeNN=file!gauge, x, y[, w, h]` "
      "or `gaugeNN=file, x, y`, `//` comments); a gauge that cannot be loaded is reported with its line "
      "and reason, and the rest runs";
  std::string path;  // as written
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct Load {
  static constexpr std::string_view name = "load";
  static constexpr const char* usage = "load FILE [at X,Y] [size W,H] [as NAME]";
  static constexpr const char* about = "loads one module onto the panel";
  std::string path;   // as written
  std::string alias;  // "" names it by its file's stem
  int x = 0, y = 0, width = 0, height = 0;
  bool placed = false;  // a position was given
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct Set {
  static constexpr std::string_view name = "set";
  static constexpr const char* usage = "set TOKEN=VALUE...";
  static constexpr const char* about = "simulation values";
  std::vector<Setting> settings;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct Descend {
  static constexpr std::string_view name = "descend";
  static constexpr const char* usage = "descend FPM";
  static constexpr const char* about =
      "the aircraft's rate of descent (ft/min; 0 holds the height); it stops on the ground, where token 60 "
      "turns 1";
  double feet_per_minute = 0;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct Run {
  static constexpr std::string_view name = "run";
  static constexpr const char* usage = "run N [frames] | run S s";
  static constexpr const char* about = "frames at the frame rate (18 per second by default), or seconds";
  Duration length;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct RunUntil {
  static constexpr std::string_view name = "run until";
  static constexpr const char* usage = "run until EVENT [within S s]";
  static constexpr const char* about = "frames until the event is sent (60 s at most by default)";
  uint32_t event = 0;
  Duration limit;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct RunUntilHeight {
  static constexpr std::string_view name = "run until height";
  static constexpr const char* usage = "run until height FT [within S s]";
  static constexpr const char* about =
      "frames until the aircraft is lower than FT above the ground (60 s at most by default)";
  double feet = 0;
  Duration limit;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct Click {
  static constexpr std::string_view name = "click";
  static constexpr const char* usage = "click NAME X,Y [xN]";
  static constexpr const char* about = "a click in gauge pixels, N times, a frame after each";
  std::string gauge;
  int x = 0, y = 0;
  int count = 1;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct ExpectEvent {
  static constexpr std::string_view name = "expect event";
  static constexpr const char* usage = "expect event EVENT [VALUE]";
  static constexpr const char* about =
      "sent since the last matched `expect event`; EVENT is an id or an `EV_` name";
  uint32_t event = 0;
  std::optional<uint32_t> value;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct ExpectNoEvent {
  static constexpr std::string_view name = "expect no";
  static constexpr const char* usage = "expect no event EVENT";
  static constexpr const char* about = "not sent since the last matched `expect event`";
  uint32_t event = 0;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct ExpectText {
  static constexpr std::string_view name = "expect text";
  static constexpr const char* usage = "expect text NAME ELEMENT \"TEXT\"";
  static constexpr const char* about =
      "a window's text; ELEMENT is the element's place in drawing order (0 the background; `panelhost info` "
      "lists them)";
  std::string gauge;
  int element = 0;
  std::string text;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct ExpectImage {
  static constexpr std::string_view name = "expect image";
  static constexpr const char* usage = "expect image NAME ELEMENT N|none";
  static constexpr const char* about = "the image an icon shows (0 is its first)";
  std::string gauge;
  int element = 0;
  int image = 0;  // -1: none
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct ExpectVar {
  static constexpr std::string_view name = "expect var";
  static constexpr const char* usage = "expect var NAME VALUE";
  static constexpr const char* about = "a named variable's value";
  std::string variable;
  double value = 0;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct ExpectLink {
  static constexpr std::string_view name = "expect link";
  static constexpr const char* usage = "expect link FIELD VALUE";
  static constexpr const char* about =
      "a cockpit link field: `power`, `start_flags[i]`, `unit_flags[i]`, `vr_request`, `ar_request`, "
      "`fd_request`, `slot[i] \"_3\"`";
  std::string field;  // as written, with its index
  std::string base;   // the field without its index
  int index = -1;     // -1: a field without one
  double value = 0;
  std::optional<std::string> text;  // a slot's text, in double quotes
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct ExpectToken {
  static constexpr std::string_view name = "expect token";
  static constexpr const char* usage = "expect token TOKEN VALUE";
  static constexpr const char* about = "a simulation value";
  uint32_t token = 0;
  double value = 0;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct Snapshot {
  static constexpr std::string_view name = "snapshot";
  static constexpr const char* usage = "snapshot LABEL";
  static constexpr const char* about = "a picture of the whole cockpit";
  std::string label;
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

struct PrintLink {
  static constexpr std::string_view name = "print link";
  static constexpr const char* usage = "print link";
  static constexpr const char* about = "the decoded cockpit link";
  bool parse(LineReader& r);
  bool run(Runner& r) const;
};

// Every command of the language, in the order help lists them.
using Command =
    std::variant<Panel, Load, Set, Descend, Run, RunUntil, RunUntilHeight, Click, ExpectEvent, ExpectNoEvent,
                 ExpectText, ExpectImage, ExpectVar, ExpectLink, ExpectToken, Snapshot, PrintLink>;

// One command as it stands in a scenario file.
struct Step {
  int line = 0;
  Command command;
};

// A command's words, usage and what it does, for the reader and for help.
struct CommandInfo {
  std::string_view name;
  const char* usage;
  const char* about;
};
std::span<const CommandInfo> scenario_commands();

// The language for `panelhost run --help`: a line per command, its usage and what it does.
std::string scenario_help();

}  // namespace host
