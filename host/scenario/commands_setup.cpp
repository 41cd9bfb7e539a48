// The commands that set the cockpit up: panel, load, set, descend.
#include <cstdio>
#include <filesystem>

#include "host/cockpit/panel_config.h"
#include "host/core/config_text.h"
#include "host/core/input_file.h"
#include "host/scenario/commands.h"
#include "host/scenario/line_reader.h"
#include "host/scenario/runner.h"

namespace host {
namespace {

// Makes a std::string from a view so it can be joined to other texts with +.
std::string str(std::string_view s) { return std::string(s); }

}  // namespace

bool Panel::parse(LineReader& r) {
  if (r.count() < 2) return r.fail(str(r.words()[0]) + " wants a file");
  // The path is the whole rest of the line, so a configuration's name may contain blanks without
  // quotes.
  path = str(r.after_verb());
  return true;
}

bool Panel::run(Runner& r) const {
  std::string file, err;
  const auto text = r.text_of(path, file, err);
  if (!text) return r.error("cannot read the panel configuration " + err);
  const auto config = parse_panel_config(*text, file, err);
  if (!config) return r.error(err);
  std::vector<std::string> failures;
  // The gauges' files are looked up beside the configuration; a file name with no directory part
  // gives "", taken as ".".
  const auto dir = std::filesystem::path(file).parent_path().string();
  // A gauge that fails to load does not stop the command: each failure is printed on standard
  // error and added to load_failures, and the rest stay loaded.
  r.cockpit().load_panel(*config, dir.empty() ? "." : dir, failures);
  for (const auto& f : failures) std::fprintf(stderr, "panelhost: %s\n", printable(f).c_str());
  r.load_failures += int(failures.size());
  return true;
}

bool Load::parse(LineReader& r) {
  const auto& all = r.words();
  if (all.size() < 2) return r.fail("load wants a .gau file: load FILE [at X,Y] [size W,H] [as NAME]");
  // A file name with blanks goes in double quotes.
  std::vector<std::string_view> w;
  const std::string_view rest = r.after_verb();
  // A quoted name runs from the opening quote to the next one, and the words after it are split
  // again: `load "My Gauge.gau" at 10,20 as g` gives the path My Gauge.gau and the words at,
  // 10,20, as, g.
  if (rest.front() == '"') {
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return r.fail("load: the quoted file name wants its closing '\"'");
    path = str(rest.substr(1, close - 1));
    if (path.empty()) return r.fail("load: the file name is empty");
    w = text::words(rest.substr(close + 1));
    // A second quoted word straight after the name is refused.
    if (!w.empty() && w[0].front() == '"') return r.fail("load: one file at a time");
  } else {
    path = str(all[1]);
    w.assign(all.begin() + 2, all.end());
  }
  // Options come in word/value pairs, in any order; a repeated option overwrites the earlier one,
  // and a word left without its value fails.
  for (size_t i = 0; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) return r.fail(std::string("load: '") + str(w[i]) + "' wants a value after it");
    if (w[i] == "at") {
      if (!r.point(w[i + 1], x, y, "at")) return false;
      placed = true;
    } else if (w[i] == "size") {
      if (!r.point(w[i + 1], width, height, "size")) return false;
      // Without a size, width and height stay 0; only "at" sets placed.
      if (width < 1 || height < 1) return r.fail("size wants a width and height of at least 1");
    } else if (w[i] == "as") {
      alias = str(w[i + 1]);
    } else {
      return r.fail(std::string("load: unknown word '") + str(w[i]) + "' (at, size or as)");
    }
  }
  return true;
}

bool Load::run(Runner& r) const {
  std::string err;
  // The path goes to the cockpit along with the scenario's directory, as written.
  if (!r.cockpit().load(path, r.scenario().dir, alias, x, y, width, height, err)) return r.error(err);
  return true;
}

bool Set::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() < 2) return r.fail("set wants TOKEN=VALUE");
  for (size_t i = 1; i < w.size(); ++i) {
    std::string why;
    // Each word after set is one TOKEN=VALUE; the first bad one fails the whole line, and run
    // later applies them in order, so a repeated token ends with its last value.
    const auto v = parse_setting(w[i], why);
    if (!v) return r.fail(std::string("set '") + str(w[i]) + "': " + why);
    settings.push_back(*v);
  }
  return true;
}

bool Set::run(Runner& r) const {
  for (const Setting& v : settings) r.host().set(v.token, v.value);
  return true;
}

bool Descend::parse(LineReader& r) {
  // Exactly one number; the range check below is inclusive, so 20000 and -20000 are accepted.
  if (r.count() != 2) return r.fail("descend wants a rate in ft/min");
  if (!r.number(r.words()[1], feet_per_minute, "descend: rate")) return false;
  if (feet_per_minute < -20000 || feet_per_minute > 20000)
    return r.fail("descend: a rate within +-20000 ft/min");
  return true;
}

bool Descend::run(Runner& r) const {
  r.cockpit().flight().set_descent(feet_per_minute);
  return true;
}

}  // namespace host
