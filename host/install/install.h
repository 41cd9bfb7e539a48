#pragma once
// `panelhost install`, `uninstall` and `check`: the release's files into a simulator's folder and
// our gauge lines into an aircraft's panel.cfg, taken out again, and a look at an installation as
// the simulator sees it. Each returns an exit code of host/exit_codes.h; a failure is one line on
// standard error and leaves every file as it was.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/install/panel_cfg_edit.h"

namespace host::install {

// The five gauge lines a panel takes, the radio panel first: its start-up check powers the cockpit
// at the first frame. The release's Q90-panel.cfg.txt holds the same lines.
std::span<const GaugeLine> gauge_lines();

// The sound files our gauges open, relative to the simulator's folder, as the gauges spell them.
const std::vector<std::string>& sound_files();

struct Target {
  std::string sim_dir;
  std::string aircraft;  // a folder of SIM/Aircraft, or a part of its name that only it has
  std::string panel;     // a panel.cfg named directly (instead of the aircraft)
  int window = 0;
  bool dry_run = false;
  std::string source;  // the release's folder; "" is the one beside the program
};

int install(const Target& t);
int uninstall(const Target& t);
int check(const Target& t);

// Suffix of the copy kept of a file before it is changed, beside it.
inline constexpr char kBackupSuffix[] = ".q90-backup";

// Helpers shared by the three commands.
// The path of rel (folders separated by '/') under dir, each name matched whatever its letter case,
// as the simulator's folders are read; nullopt if there is none.
std::optional<std::string> find_in(const std::string& dir, std::string_view rel);
// Where rel goes under dir: the folders that exist in whatever case, the rest as rel spells them.
std::string place_in(const std::string& dir, std::string_view rel);
// The target with its folders made absolute, as the commands work from the simulator's folder.
Target absolute(Target t);
// The aircraft's panel.cfg, or nullopt with one line in error.
std::optional<std::string> find_panel(const Target& t, std::string& error);

}  // namespace host::install
