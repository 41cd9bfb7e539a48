// Reading a scenario file: comments off, each line to the command whose words begin it, that
// command's parse; and the table of commands that help and the reader share.
#include "host/scenario/scenario.h"

#include <array>
#include <utility>

#include "host/core/config_text.h"
#include "host/scenario/line_reader.h"

namespace host {
namespace {

using text::trim;

// A command's name, usage and what it does, and how a line becomes it.
struct Entry {
  CommandInfo info;
  bool (*parse)(LineReader&, Command&);
};

template <class C>
bool parse_as(LineReader& r, Command& out) {
  C c{};
  if (!c.parse(r)) return false;
  out = std::move(c);
  return true;
}

template <size_t... I>
constexpr auto make_table(std::index_sequence<I...>) {
  return std::array<Entry, sizeof...(I)>{
      Entry{{std::variant_alternative_t<I, Command>::name, std::variant_alternative_t<I, Command>::usage,
             std::variant_alternative_t<I, Command>::about},
            &parse_as<std::variant_alternative_t<I, Command>>}...};
}

constexpr auto kTable = make_table(std::make_index_sequence<std::variant_size_v<Command>>());

const std::array<CommandInfo, kTable.size()> kInfo = [] {
  std::array<CommandInfo, kTable.size()> out{};
  for (size_t i = 0; i < kTable.size(); ++i) out[i] = kTable[i].info;
  return out;
}();

// How many words of the line a command's name covers, or 0 if the line does not begin with it.
size_t matches(std::string_view name, const std::vector<std::string_view>& words) {
  const std::vector<std::string_view> want = text::words(name);
  if (want.size() > words.size()) return 0;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != words[i]) return 0;
  return want.size();
}

// "event, no event, text, ... or token": what may follow verb, from the usages of the commands
// whose names begin with it (the usage's words up to its first placeholder).
std::string choices(std::string_view verb) {
  std::vector<std::string> found;
  for (const Entry& e : kTable) {
    const std::string_view name = e.info.name;
    if (!(name.size() > verb.size() && name.starts_with(verb) && name[verb.size()] == ' ')) continue;
    std::string words;
    for (std::string_view w : text::words(std::string_view(e.info.usage).substr(verb.size()))) {
      if (!(w[0] >= 'a' && w[0] <= 'z')) break;
      if (!words.empty()) words += ' ';
      words += w;
    }
    found.push_back(words);
  }
  // A verb of one command alone ("print") is no family of them.
  if (found.size() < 2) return "";
  std::string out;
  for (size_t i = 0; i < found.size(); ++i) {
    if (i) out += i + 1 == found.size() ? " or " : ", ";
    out += found[i];
  }
  return out;
}

bool read_line(std::string_view raw, int number, const std::string& name, std::string& error,
               std::vector<Step>& steps) {
  std::string_view s = raw;
  // A '#' inside a quoted text is part of the text.
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == '#' && !quoted) {
      s = s.substr(0, i);
      break;
    }
  }
  s = trim(s);
  if (s.empty()) return true;
  std::vector<std::string_view> words = text::words(s);
  // The command whose name covers the most leading words: "run until height" before "run".
  const Entry* best = nullptr;
  size_t covered = 0;
  for (const Entry& e : kTable)
    if (const size_t n = matches(e.info.name, words); n > covered) {
      best = &e;
      covered = n;
    }
  if (!best) {
    const std::string verb(words[0]);
    const std::string more = choices(verb);
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (more.empty())
      error = where + "unknown command '" + verb + "'";
    else if (words.size() == 1)
      error = where + verb + " wants what: " + more;
    else
      error = where + verb + " what? '" + std::string(words[1]) + "' (" + more + ")";
    return false;
  }
  LineReader reader(name, number, s, std::move(words), error);
  Step step{number, {}};
  if (!best->parse(reader, step.command)) return false;
  steps.push_back(std::move(step));
  return true;
}

}  // namespace

std::span<const CommandInfo> scenario_commands() { return kInfo; }

std::string scenario_help() {
  std::string out = "Scenario commands (one per line, '#' starts a comment):\n";
  for (const CommandInfo& c : scenario_commands()) {
    std::string about;
    for (char ch : std::string_view(c.about))
      if (ch != '`') about += ch;
    out += "  " + std::string(c.usage) + "\n      " + about + "\n";
  }
  return out;
}

std::optional<Scenario> parse_scenario(std::string_view text, const std::string& name, std::string& error) {
  Scenario s;
  s.name = name;
  if (!text::for_each_line(text, [&](std::string_view line, int number) {
        return read_line(line, number, name, error, s.steps);
      }))
    return std::nullopt;
  return s;
}

std::optional<Scenario> read_scenario(const std::string& path, std::string& error) {
  const auto text = text::read_file(path, "scenario", error);
  if (!text) return std::nullopt;
  auto s = parse_scenario(*text, path, error);
  if (s) {
    const auto slash = path.find_last_of("/\\");
    s->dir = slash == std::string::npos ? "." : path.substr(0, slash);
  }
  return s;
}

}  // namespace host
