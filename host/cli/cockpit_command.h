#pragma once
// panelhost run and demo: a scenario (or the built-in approach) in one cockpit.
#include <string>
#include <vector>

#include "host/cockpit/cockpit.h"
#include "host/core/host.h"

namespace host {

// What `panelhost run` and `panelhost demo` are given.
struct CockpitArgs {
  std::string scenario;                 // a scenario file; "" flies the built-in approach
  std::string out_dir;                  // "" writes nothing
  std::vector<std::string> gauge_dirs;  // where modules named without a folder are found
  std::string folder;                   // the simulator's folder (the sounds are found from
                                        // there); "" is the first gauges folder
  int frame_rate = kDefaultFrameRate;
  bool progress = false;
};

// A path made absolute ("" stays "").
std::string absolute_path(const std::string& p);
// The gauges folders made absolute (the gauges folder beside panelhost when none is given), and the
// simulator's folder (the first gauges folder when none is given).
void resolve_folders(std::vector<std::string>& gauge_dirs, std::string& folder);
// Moves into the simulator's folder, from which the gauges find their sound files as in the
// simulator's own; false after one line naming why not.
bool enter_simulator_folder(const std::string& folder);

// Resolves the folders (the gauges folder beside the host by default), moves into the
// simulator's folder, reads and runs the scenario; returns the exit code.
int run_cockpit(Host& h, CockpitArgs args);

}  // namespace host
