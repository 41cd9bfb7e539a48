// `panelhost check`: an installation as the simulator sees it from its own folder.
#include <cstdio>
#include <filesystem>

#include "host/cockpit/cockpit.h"
#include "host/cockpit/panel_config.h"
#include "host/cockpit/sim_model.h"
#include "host/core/config_text.h"
#include "host/core/exit_codes.h"
#include "host/core/input_file.h"
#include "host/install/install.h"

namespace host::install {
namespace {

namespace fs = std::filesystem;

// The cabin announcements: the simmer's own recordings, each prefix with one digit.
constexpr const char* kAnnouncements[] = {"CD_CapClimb_",     "CD_Rotate_", "CD_AfterLanding_",
                                          "CD_BoardingDone_", "PB_ByeBye_", "CD_Music_"};

// Gives a sound path in the simulator's backslash spelling for the printout.
std::string windows_path(std::string_view rel) {
  std::string s(rel);
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// A panel gauge is ours when its file names one of our modules, ignoring case, with or without
// .gau.
bool ours(const PanelGauge& g) {
  for (const GaugeLine& l : gauge_lines())
    if (text::iequal(g.file, l.module) || text::iequal(g.file, l.module + ".gau")) return true;
  return false;
}

// Our gauges of the panel, loaded from the simulator's folder (the gauges find their sounds from
// there), one frame run. Returns an exit code.
int fly_one_frame(const PanelConfig& mine, const std::string& gauges_dir, const std::string& sim_dir) {
  std::error_code ec;
  // The old working folder is saved so it can be restored once the frame is done.
  const fs::path before = fs::current_path(ec);
  fs::current_path(sim_dir, ec);
  if (ec) {
    std::fprintf(stderr, "panelhost: cannot work in %s: %s\n", sim_dir.c_str(), ec.message().c_str());
    return kExitError;
  }
  Host h(apply_key_event);  // the simulator carries out what the gauges send
  std::vector<std::string> failures;
  size_t loaded = 0;
  {
    // The cockpit lives only in this block, so it is destroyed before the old working folder comes
    // back, while the host outlives it to list violations.
    Cockpit c(h);
    c.load_panel(mine, gauges_dir, failures);
    c.run(1);
    loaded = c.gauges().size();
  }
  fs::current_path(before, ec);
  for (const auto& f : failures) std::printf("cannot load %s\n", f.c_str());
  for (const auto& v : h.violations()) std::printf("contract violation: %s\n", v.c_str());
  std::printf("loaded %zu of our gauges and ran one frame\n", loaded);
  // Load failures outrank contract violations when choosing the exit code.
  if (!failures.empty()) return kExitError;
  return h.violations().empty() ? kExitSuccess : kExitContract;
}

}  // namespace

int check(const Target& given) {
  const Target t = absolute(given);
  std::error_code ec;
  if (!fs::is_directory(t.sim_dir, ec)) {
    std::fprintf(stderr, "panelhost: %s: no such folder\n", t.sim_dir.c_str());
    return kExitError;
  }
  std::string error;
  const auto panel = find_panel(t, error);
  const auto config = panel ? read_panel_config(*panel, error) : std::nullopt;
  if (!config) {
    std::fprintf(stderr, "panelhost: %s\n", printable(error).c_str());
    return kExitError;
  }
  std::printf("panel.cfg: %s\n", panel->c_str());
  const std::string gauges = place_in(t.sim_dir, "Gauges");
  bool missing = false;
  PanelConfig mine{config->name, {}};
  for (const PanelWindow& w : config->windows) {
    mine.windows.push_back(PanelWindow{w.section, w.title, w.width, w.height, {}});
    for (const PanelGauge& g : w.gauges) {
      // The panel may name a module with or without .gau; the file looked for always has it.
      const std::string file =
          text::iequal(fs::path(g.file).extension().string(), ".gau") ? g.file : g.file + ".gau";
      const auto found = find_in(gauges, file);
      const bool our = ours(g);
      std::printf("[%s] %s %s: %s %s%s\n", w.section.c_str(), g.key.c_str(), g.file.c_str(),
                  found ? "found" : "missing", found ? found->c_str() : (gauges + "/" + file).c_str(),
                  our ? " (ours)" : "");
      missing = missing || (our && !found);
      // Only our gauges found on disk go into the panel flown below; a missing one of ours fails
      // the whole check.
      if (our && found) mine.windows.back().gauges.push_back(g);
    }
  }
  for (const GaugeLine& l : gauge_lines()) {
    bool named = false;
    for (const PanelWindow& w : config->windows)
      for (const PanelGauge& g : w.gauges)
        named = named || text::iequal(g.file, l.module) || text::iequal(g.file, l.module + ".gau");
    // A module of ours that no window names is listed but does not fail the check.
    if (!named) std::printf("%s: not on this panel\n", l.module.c_str());
  }
  for (const std::string& s : sound_files()) {
    const auto found = find_in(t.sim_dir, s);
    std::printf("sound %s: %s %s\n", windows_path(s).c_str(), found ? "found" : "missing",
                found ? found->c_str() : place_in(t.sim_dir, s).c_str());
    missing = missing || !found;
  }
  std::string recorded;
  for (const char* prefix : kAnnouncements) {
    std::string digits;
    for (char d = '0'; d <= '9'; ++d)
      if (find_in(t.sim_dir, std::string("Sound/") + prefix + d + ".wav")) digits += d;
    // Each prefix is followed by the digits whose file exists, e.g. CD_Rotate_13 when only 1 and 3
    // are there, or by "-" when none is.
    recorded += std::string(" ") + prefix + (digits.empty() ? "-" : digits);
  }
  std::printf("cabin announcements (your own recordings, Sound\\<prefix><digit>.wav):%s\n", recorded.c_str());
  // The frame is flown even with files missing, so its report still appears; a missing file then
  // sets the exit code instead of the frame's result.
  const int flown = fly_one_frame(mine, gauges, t.sim_dir);
  if (missing) {
    // stdout is flushed first so the listing comes out before the error line.
    std::fflush(stdout);
    std::fprintf(stderr, "panelhost: %s: a file of ours is missing\n", t.sim_dir.c_str());
    return kExitError;
  }
  return flown;
}

}  // namespace host::install
