#pragma once
// `panelhost view`: the cockpit live in a window, on the real clock. The panel runs at its frame
// rate; the mouse clicks it as the simulator would, the keyboard pauses, steps, scales and dims
// it, standard input takes scenario commands a line at a time, and a module rebuilt on disk is
// loaded again in its place.
#include <string>
#include <vector>

#include "host/cockpit/cockpit.h"

namespace CLI {
class App;
}

namespace host {

struct ViewArgs {
  std::vector<std::string> files;  // a panel configuration or .gau modules; none: the Q90 panel
  std::string scenario;            // played in real time in the window
  bool exit_at_end = false;        // end when the scenario is done
  int scale = 2;
  int frame_rate = kDefaultFrameRate;
  std::vector<std::string> gauge_dirs;
  std::string folder;
  bool night = false;
};

void add_view_options(CLI::App& command, ViewArgs& args);

// Opens the window and runs until it is closed; returns an exit code of host/exit_codes.h.
int run_view(ViewArgs args);

}  // namespace host
