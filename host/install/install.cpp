/*
 * Copies the release's gauge modules, their companion files and the gauges' sounds into a
 * simulator's folder, adds the gauge lines to an aircraft's panel.cfg, and undoes both. install
 * and uninstall each start from set_up, which makes the target's paths absolute, finds the release
 * through shipped_files and the panel through find_panel, and reads the panel's text. Destinations
 * are built by place_in, which follows the paths of folders already on disk. The first install
 * keeps a backup of each file it replaces and of the panel; uninstall renames those backups back
 * or removes files that match the release, and rebuilds the panel from its backup.
 */
#include "host/install/install.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "host/cockpit/cockpit.h"
#include "host/core/config_text.h"
#include "host/core/exit_codes.h"
#include "host/core/output_file.h"
#include "host/gauges/gauge_facts.h"
#include "host/system/system.h"

namespace host::install {
namespace {

namespace fs = std::filesystem;

// Each entry pairs a module with its panel gauge line; shipped_files recognises a release by the
// first entry's module.
const GaugeLine kLines[] = {
    {"Tarvex.Navs-Q90", "Tarvex.Navs-Q90!Tarvex.Navs-Q90.gau, 470, 360"},
    {"Tarvex.Autopilot-Q90", "Tarvex.Autopilot-Q90!Tarvex.Autopilot-Q90.gau, 120, 360"},
    {"j4gear", "j4gear!j4gear, 600, 250"},
    {"Lumet.LightSwitch", "Lumet.LightSwitch!Lumet.LightSwitch  by Ostrel, 20, 420"},
    {"Nordel_HSI_Switch", "Nordel_HSI_Switch, 330, 420"},
};

// Always returns kExitError, so callers can return its result directly.
int failed(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "panelhost: %s\n", printable(line).c_str());
  return kExitError;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // ASCII letters only; other bytes pass through unchanged.
  for (char& c : out) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

std::optional<std::string> read_bytes(const std::string& path, std::string& error) {
  return text::read_file(path, "file", error, kModuleFileLimit);
}

// A file that cannot be read counts as different, so install copies over it and uninstall leaves
// it.
bool same_bytes(const std::string& a, const std::string& b) {
  std::string e1, e2;
  const auto x = read_bytes(a, e1), y = read_bytes(b, e2);
  return x && y && *x == *y;
}

// The new content goes to a file beside the old one, which is then renamed over it: a failure
// on the way leaves the old file whole.
bool replace_file(const std::string& path, std::string_view bytes, std::string& error) {
  std::string why;
  if (write_whole_file(path, bytes, why)) return true;
  error = "cannot replace " + path + ": " + why;
  return false;
}

bool read_only(const std::string& path) {
  std::error_code ec;
  const auto p = fs::status(path, ec).permissions();
  // Only the owner's write bit is tested; a failed status call counts as writable.
  return !ec && (p & fs::perms::owner_write) == fs::perms::none;
}

// A file of the release and where it goes in the simulator's folder.
struct Shipped {
  std::string source;
  std::string dest;  // relative to the simulator's folder, '/' separated
};

// The release beside the program (Gauges/, sound/, Sound/ as unzipped), or a build's gauges
// folder, which holds the modules and, in Sound/, the sounds.
std::optional<std::vector<Shipped>> shipped_files(const std::string& source, std::string& error) {
  // With no source given, the program's folder is tried first, then ../gauges beside it.
  std::vector<std::string> candidates;
  if (!source.empty()) {
    candidates.push_back(source);
  } else {
    const std::string exe = system::executable_dir();
    candidates = {exe, (fs::path(exe) / ".." / "gauges").lexically_normal().string()};
  }
  const std::string first = std::string(kLines[0].module) + ".gau";
  std::string gauges, sounds;
  for (const std::string& c : candidates) {
    // A candidate holding Gauges/<first module>.gau is an unzipped release with sounds under the
    // candidate itself; one holding the module directly is a build's gauges folder serving for
    // both.
    if (find_in(c, "Gauges/" + first)) {
      gauges = *find_in(c, "Gauges");
      sounds = c;
      break;
    }
    if (find_in(c, first)) {
      gauges = sounds = c;
      break;
    }
  }
  if (gauges.empty()) {
    // The message names the first and last candidates, which are the same folder when a source is
    // given.
    error = "no release here: " + first + " is neither in " + candidates[0] + "/Gauges nor in " +
            candidates.back();
    return std::nullopt;
  }
  std::vector<Shipped> out;
  for (const GaugeLine& l : kLines) {
    const std::string file = l.module + ".gau";
    const auto src = find_in(gauges, file);
    if (!src) {
      error = "the release is incomplete: no " + file + " in " + gauges;
      return std::nullopt;
    }
    out.push_back(Shipped{*src, "Gauges/" + file});
    // Companion files travel with their module into Gauges, keeping their relative path.
    for (const std::string& rel : system::module_companions(gauges, l.module))
      out.push_back(Shipped{gauges + "/" + rel, "Gauges/" + rel});
  }
  for (const std::string& s : sound_files()) {
    const auto src = find_in(sounds, s);
    if (!src) {
      error = "the release is incomplete: no " + std::string(s) + " in " + sounds;
      return std::nullopt;
    }
    out.push_back(Shipped{*src, std::string(s)});
  }
  return out;
}

std::vector<std::string> modules() {
  std::vector<std::string> out;
  for (const GaugeLine& l : kLines) out.push_back(l.module);
  return out;
}

bool is_folder(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

std::span<const GaugeLine> gauge_lines() { return kLines; }
const std::vector<std::string>& sound_files() {
  // From the gauge registry, as the gauges spell them, with '/' between folders.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (const GaugeFacts& f : all_gauge_facts())
      for (std::string_view s : f.sounds) {
        std::string file(s);
        std::replace(file.begin(), file.end(), '\\', '/');
        out.push_back(file);
      }
    return out;
  }();
  return files;
}

std::optional<std::string> find_in(const std::string& dir, std::string_view rel) {
  return system::existing_path(dir + "/" + std::string(rel));
}

std::string place_in(const std::string& dir, std::string_view rel) {
  std::string at = dir;
  // Each part takes the path find_in finds for it while one exists; from the first missing part
  // on, the rest is appended as given, e.g. "Gauges/sub/a.gau" with only Gauges present gives the
  // found Gauges path followed by /sub/a.gau.
  bool made = false;  // below a folder still to be made nothing exists
  for (std::string_view name : text::split(rel, '/')) {
    const auto found = made ? std::nullopt : find_in(at, name);
    made = made || !found;
    at = found ? *found : at + "/" + std::string(name);
  }
  return at;
}

std::optional<std::string> find_panel(const Target& t, std::string& error) {
  std::error_code ec;
  if (!t.panel.empty()) {
    if (fs::is_regular_file(t.panel, ec)) return t.panel;
    error = t.panel + ": no panel.cfg there";
    return std::nullopt;
  }
  const auto aircraft = find_in(t.sim_dir, "Aircraft");
  if (!aircraft || !is_folder(*aircraft)) {
    error = t.sim_dir + ": no Aircraft folder (is it the simulator's folder?)";
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(*aircraft, ec))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> matches;
  for (const auto& n : names)
    if (text::iequal(n, t.aircraft)) matches = {n};
  // Otherwise, with no name given, every aircraft holding panel/panel.cfg matches; with a name,
  // every folder containing it, ignoring ASCII case.
  if (matches.empty())
    for (const auto& n : names)
      if (t.aircraft.empty() ? find_in(*aircraft, n + "/panel/panel.cfg").has_value()
                             : lower(n).find(lower(t.aircraft)) != std::string::npos)
        matches.push_back(n);
  auto list = [](const std::vector<std::string>& v) {
    std::string s;
    for (const auto& n : v) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? std::string("none") : s;
  };
  // Exactly one candidate is needed; zero or several end with a message listing them.
  if (matches.size() != 1) {
    if (t.aircraft.empty())
      error = "name the aircraft with --aircraft NAME or --panel PATH: aircraft with a panel.cfg in " +
              *aircraft + ": " + list(matches);
    else
      error = "--aircraft '" + t.aircraft + "' matches " +
              (matches.empty() ? "no aircraft in " + *aircraft + " (there are: " + list(names) + ")"
                               : "several aircraft: " + list(matches));
    return std::nullopt;
  }
  const std::string dir = *aircraft + "/" + matches[0];
  if (const auto p = find_in(dir, "panel/panel.cfg"); p && fs::is_regular_file(*p, ec)) return p;
  error = dir + "/panel/panel.cfg: no panel.cfg";
  return std::nullopt;
}

Target absolute(Target t) {
  std::error_code ec;
  t.sim_dir = fs::absolute(t.sim_dir, ec).lexically_normal().string();
  while (t.sim_dir.size() > 1 && (t.sim_dir.back() == '/' || t.sim_dir.back() == '\\')) t.sim_dir.pop_back();
  if (!t.panel.empty()) t.panel = fs::absolute(t.panel, ec).lexically_normal().string();
  return t;
}

// What install and uninstall both start from: the target with absolute paths, the release's
// files beside the program, the aircraft's panel.cfg and its text; nothing after one line naming
// what is missing.
struct SetUp {
  Target t;
  struct Found {
    std::optional<std::vector<Shipped>> files;
    std::optional<std::string> panel, text;
  } found;
};

std::optional<SetUp> set_up(const Target& given) {
  SetUp s{absolute(given), {}};
  if (!is_folder(s.t.sim_dir)) {
    failed(s.t.sim_dir + ": no such folder");
    return std::nullopt;
  }
  std::string error;
  auto& f = s.found;
  // The steps run in order and stop at the first failure, whose message is in error.
  if (!(f.files = shipped_files(s.t.source, error)) || !(f.panel = find_panel(s.t, error)) ||
      !(f.text = text::read_file(*f.panel, "panel configuration", error))) {
    failed(error);
    return std::nullopt;
  }
  return s;
}

int install(const Target& given) {
  const auto setup = set_up(given);
  if (!setup) return kExitError;
  const Target& t = setup->t;
  const auto& [files, panel, text] = setup->found;
  std::string error;
  const auto edit = add_gauges(*text, *panel, t.window, kLines, error);
  if (!edit) return failed(error);
  const bool panel_changes = edit->text != *text;
  // The read-only test comes before any file is copied, so an install that cannot edit the panel
  // changes nothing.
  if (panel_changes && !t.dry_run && read_only(*panel)) return failed(*panel + ": the file is read-only");

  const char* would = t.dry_run ? "would " : "";
  for (const Shipped& f : *files) {
    const std::string dest = place_in(t.sim_dir, f.dest);
    std::error_code ec;
    const bool there = fs::exists(dest, ec);
    // A file already there with the same bytes, or the very same file, is skipped without a line.
    if (there && (fs::equivalent(f.source, dest, ec) || same_bytes(f.source, dest))) continue;
    const auto bytes = read_bytes(f.source, error);
    if (!bytes) return failed(error);
    std::printf("%s%s %s\n", would, there ? "replace" : "copy", f.dest.c_str());
    if (t.dry_run) continue;
    fs::create_directories(fs::path(dest).parent_path(), ec);
    // Only the first replacement keeps a backup, so the file from before the release survives
    // later installs.
    if (there && !fs::exists(dest + kBackupSuffix, ec)) {
      fs::copy_file(dest, dest + kBackupSuffix, ec);
      if (ec) return failed("cannot keep a backup of " + dest + ": " + ec.message());
    }
    if (!replace_file(dest, *bytes, error)) return failed(error);
  }

  for (const auto& a : edit->already) std::printf("%s: already there: %s\n", panel->c_str(), a.c_str());
  if (!panel_changes) {
    std::printf("%s: nothing to add\n", panel->c_str());
    return kExitSuccess;
  }
  if (t.dry_run) {
    // A dry run prints the panel edit as a diff and writes nothing.
    std::fputs(line_diff(*text, edit->text, *panel).c_str(), stdout);
    return kExitSuccess;
  }
  const std::string backup = *panel + kBackupSuffix;
  std::error_code ec;
  // An older backup is the file before any of our lines: it stays.
  if (!fs::exists(backup, ec) && !replace_file(backup, *text, error)) return failed(error);
  if (!replace_file(*panel, edit->text, error)) return failed(error);
  std::printf("%s: added to [%s]:", panel->c_str(), edit->section.c_str());
  for (const auto& a : edit->added) std::printf(" %s", a.substr(0, a.find('=')).c_str());
  std::printf(" (the file before: %s)\n", backup.c_str());
  return kExitSuccess;
}

int uninstall(const Target& given) {
  const auto setup = set_up(given);
  if (!setup) return kExitError;
  const Target& t = setup->t;
  const auto& [files, panel, text] = setup->found;
  std::string error;
  const std::string backup = *panel + kBackupSuffix;
  std::optional<RemoveResult> edit;
  std::optional<std::string> original;
  std::error_code ec;
  // Without the backup, files are still handled but the panel is left as it is.
  if (fs::exists(backup, ec)) {
    original = text::read_file(backup, "backup", error);
    if (!original) return failed(error);
    const auto names = modules();
    edit = remove_gauges(*text, *original, *panel, names, error);
    if (!edit) return failed(error);
    if (edit->text != *text && !t.dry_run && read_only(*panel))
      return failed(*panel + ": the file is read-only");
  }

  const char* would = t.dry_run ? "would " : "";
  // In descending order a folder's subfolders come before it, its path being a prefix of theirs,
  // so empty children go first and let the parent empty in turn.
  std::set<std::string, std::greater<>> folders;  // deepest first
  for (const Shipped& f : *files) {
    const auto dest = find_in(t.sim_dir, f.dest);
    if (!dest) continue;
    // Below the simulator's own folders (Gauges, sound), which stay.
    for (fs::path p = fs::path(*dest).parent_path(); p.parent_path().string().size() > t.sim_dir.size();
         p = p.parent_path())
      folders.insert(p.string());
    // A file changed since the install is left, with a note, instead of being removed.
    if (!same_bytes(f.source, *dest)) {
      std::printf("left %s: it is not the file this release installs\n", f.dest.c_str());
      continue;
    }
    // Where the install kept a backup, renaming it over the file brings back what was there
    // before.
    const bool restore = fs::exists(*dest + kBackupSuffix, ec);
    std::printf("%s%s %s\n", would, restore ? "restore the earlier" : "remove", f.dest.c_str());
    if (t.dry_run) continue;
    if (restore)
      fs::rename(*dest + kBackupSuffix, *dest, ec);
    else
      fs::remove(*dest, ec);
    if (ec) return failed("cannot remove " + *dest + ": " + ec.message());
  }
  // Folders the release's files alone filled go with them.
  for (const auto& d : folders)
    if (!t.dry_run && fs::is_empty(d, ec) && !ec) fs::remove(d, ec);

  if (!edit) {
    std::printf("%s: no %s beside it, so no lines of ours to take out\n", panel->c_str(), backup.c_str());
    return kExitSuccess;
  }
  if (t.dry_run) {
    std::fputs(line_diff(*text, edit->text, *panel).c_str(), stdout);
    return kExitSuccess;
  }
  for (const auto& r : edit->removed) std::printf("%s: took out %s\n", panel->c_str(), r.c_str());
  if (edit->text == *original) {
    // The file as it was before the install, byte for byte: the backup itself goes back.
    fs::rename(backup, *panel, ec);
    if (ec) return failed("cannot put " + backup + " back: " + ec.message());
    std::printf("%s: as it was before the install\n", panel->c_str());
    return kExitSuccess;
  }
  // Otherwise the edited text is written if it differs, and the backup stays as the file from
  // before the install.
  if (edit->text != *text && !replace_file(*panel, edit->text, error)) return failed(error);
  std::printf("%s: kept %s, as the file has other changes since the install\n", panel->c_str(),
              backup.c_str());
  return kExitSuccess;
}

}  // namespace host::install
