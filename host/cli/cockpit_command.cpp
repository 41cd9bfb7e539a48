// panelhost run and demo: the folders resolved, the scenario read, then run in a fresh cockpit.
#include "host/cli/cockpit_command.h"

#include <cstdio>
#include <filesystem>

#include "host/core/exit_codes.h"
#include "host/core/input_file.h"
#include "host/scenario/builtin_files.h"
#include "host/scenario/runner.h"
#include "host/system/system.h"

namespace host {

namespace fs = std::filesystem;

// An empty path is returned as it is, so "" keeps its meaning of "none" for out_dir and folder.
std::string absolute_path(const std::string& p) {
  std::error_code ec;
  return p.empty() ? p : fs::absolute(p, ec).lexically_normal().string();
}

void resolve_folders(std::vector<std::string>& gauge_dirs, std::string& folder) {
  if (gauge_dirs.empty())
    gauge_dirs.push_back((fs::path(system::executable_dir()) / ".." / "gauges").string());
  for (auto& d : gauge_dirs) d = absolute_path(d);
  // The folder is resolved after the gauge folders, so its default is the first gauge folder
  // already made absolute; with neither option given it becomes the normalized "gauges" folder
  // beside the executable's folder.
  folder = absolute_path(folder.empty() ? gauge_dirs.front() : folder);
}

bool enter_simulator_folder(const std::string& folder) {
  std::error_code ec;
  // This changes the current folder for the whole process, which is why every path is made
  // absolute before this call.
  fs::current_path(folder, ec);
  if (ec)
    std::fprintf(stderr, "panelhost: cannot work in the simulator folder %s: %s\n", folder.c_str(),
                 ec.message().c_str());
  return !ec;
}

int run_cockpit(Host& h, CockpitArgs args) {
  std::error_code ec;
  auto absolute = absolute_path;
  resolve_folders(args.gauge_dirs, args.folder);
  args.out_dir = absolute(args.out_dir);
  const std::string& folder = args.folder;

  std::string error;
  std::optional<Scenario> scenario;
  const bool builtin = args.scenario.empty();
  if (builtin) {
    // Only the entry named kBuiltinScenario is parsed; if none exists, both scenario and error
    // stay empty.
    for (const auto& [file, text] : builtin_files())
      if (file == kBuiltinScenario) scenario = parse_scenario(text, file, error);
    if (scenario) scenario->dir = fs::path(kBuiltinScenario).parent_path().string();
  } else {
    scenario = read_scenario(absolute(args.scenario), error);
  }
  if (!scenario) {
    std::fprintf(stderr, "panelhost: %s\n",
                 error.empty() ? "the built-in approach is missing" : printable(error).c_str());
    return kExitError;
  }
  if (!args.out_dir.empty()) {
    fs::create_directories(args.out_dir, ec);
    // A plain file of that name can leave ec clear, so the folder is checked as well.
    if (ec || !fs::is_directory(args.out_dir)) {
      std::fprintf(stderr, "panelhost: cannot create folder %s: %s\n", args.out_dir.c_str(),
                   ec ? ec.message().c_str() : "a file of that name is in the way");
      return kExitError;
    }
  }
  if (!enter_simulator_folder(folder)) return kExitError;
  RunOptions o;
  o.out_dir = args.out_dir;
  o.frame_rate = args.frame_rate;
  o.gauge_dirs = args.gauge_dirs;
  o.progress = args.progress;
  // Events are echoed only for scenario files, not for the built-in approach.
  o.echo_events = !builtin;
  static const BuiltinFiles none;
  // Only the built-in scenario gets the built-in files; a scenario file gets an empty set.
  return run_scenario(h, *scenario, o, builtin ? builtin_files() : none);
}

}  // namespace host
