#pragma once
// Scenario files: one command per line (host/scenario/commands.h lists them), '#' starts a
// comment. A scenario loads gauges (one by one or from a panel configuration), sets simulation
// values, runs frames, clicks, and checks what the gauges did; the whole file is read and checked
// before anything runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scenario/commands.h"

namespace host {

struct Scenario {
  std::string name;  // as messages name it
  std::string dir;   // relative paths in it are taken from here
  std::vector<Step> steps;
};

// Parses a scenario. On a malformed line returns nothing and sets error to
// "<name>:<line>: <what is wrong>".
std::optional<Scenario> parse_scenario(std::string_view text, const std::string& name, std::string& error);
std::optional<Scenario> read_scenario(const std::string& path, std::string& error);

}  // namespace host
