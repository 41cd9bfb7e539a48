#pragma once
// Running a scenario: a fresh cockpit, each command in turn, the failed expectations counted,
// the progress line, and the results written at the end.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/cockpit/cockpit.h"
#include "host/output/results.h"
#include "host/scenario/scenario.h"

namespace host {

// Files (name, text) that stand in for files of those names which a scenario loads.
using BuiltinFiles = std::vector<std::pair<std::string, std::string_view>>;

struct RunOptions {
  std::string out_dir;  // timeline, snapshots, contact sheet and sound go here; "" writes nothing
  int frame_rate = kDefaultFrameRate;
  std::vector<std::string> gauge_dirs;
  bool progress = false;           // a progress line on the terminal
  bool echo_events = true;         // print each key event as it comes
  std::function<void()> on_frame;  // called after each frame a command runs (the live view paces them)
};

// What the commands run on, and how they report.
class Runner {
 public:
  Runner(Host& h, const Scenario& s, const RunOptions& o, const BuiltinFiles& builtin);

  // Every command in turn; returns an exit code of host/core/exit_codes.h.
  int run();
  // One step of from (which names the file in messages; a step of line 0 names no place), on
  // the cockpit as the steps before left it. False on an error (printed) that would end a run.
  bool step(const Scenario& from, const Step& step);

  Host& host() { return host_; }
  Cockpit& cockpit() { return cockpit_; }
  const Scenario& scenario() const { return *s_; }
  int failed_expectations() const { return failed_; }
  const RunOptions& options() const { return o_; }

  // A fault that ends the run: one line on standard error naming the file and line; false.
  bool error(const std::string& what);
  // A failed expectation: one line naming the file and line; the run goes on.
  void failed(const std::string& what);
  // n frames, with the progress line.
  void frames(int n);
  int frames_in(const Duration& d) const;
  // Whatever was printed to the progress line is ended, for a line of output.
  void end_progress();

  // The text of a file a command names (relative to the scenario), built-in files first; name
  // is set to the file as messages name it. Nothing, with "<name>: <reason>" in why, if it is
  // no regular file of a text's size.
  std::optional<std::string> text_of(const std::string& path, std::string& name, std::string& why) const;
  // A gauge on the panel by name. If none: a failed expectation for a gauge the panel was to
  // load, else an error (stopped is set) naming the gauges there.
  PlacedGauge* gauge(const std::string& name);
  bool stopped = false;
  // Element index of the gauge if it is of that type; a failed expectation if not.
  frame::ElementHeader* element(PlacedGauge& p, int index, uint32_t type, const char* kind);

  size_t cursor = 0;  // expect event looks from here on
  int load_failures = 0;
  Snapshots snapshots;  // with a results folder, the contact sheet's thumbnails of the first ones
  size_t snapshot_count = 0;

 private:
  std::string where() const;
  // Before anything runs: every gauge a command names is one the scenario loads (where the names
  // are known before the run), else an error naming the line and the names loaded by then.
  bool check_gauge_names();
  // The new gauges' lines, and any new warning about where gauges sit.
  void report_loaded();
  void show_progress();

  Host& host_;
  const Scenario* s_;  // the file the step at hand comes from
  const RunOptions& o_;
  const BuiltinFiles& builtin_;
  Cockpit cockpit_;
  int line_ = 0;
  int failed_ = 0;
  std::vector<std::string> planned_;  // names the panel configurations give their gauges
  size_t reported_ = 0;               // gauges whose line is printed
  std::vector<std::string> warned_;
  bool progress_ = false;
  bool progress_shown_ = false;
};

// A scenario carried out one step at a time on a cockpit that lives between steps: the live
// view's console and its scenario player. Messages are those of run_scenario.
class ScenarioSession {
 public:
  ScenarioSession(Host& h, RunOptions o, const BuiltinFiles& builtin)
      : options_(std::move(o)), runner_(h, none_, options_, builtin) {}
  bool step(const Scenario& from, const Step& s) { return runner_.step(from, s); }
  Cockpit& cockpit() { return runner_.cockpit(); }
  int failed_expectations() const { return runner_.failed_expectations(); }
  int load_failures() const { return runner_.load_failures; }

 private:
  Scenario none_;
  RunOptions options_;
  Runner runner_;
};

// Runs a scenario in a fresh cockpit on h; prints what it does and every failed expectation
// (naming the file and line and what was seen); returns an exit code of host/core/exit_codes.h.
int run_scenario(Host& h, const Scenario& s, const RunOptions& options, const BuiltinFiles& builtin = {});

// Texts for failure lines: an event by name and id, a number as people write it, and whether two
// values agree.
std::string event_text(uint32_t id);
std::string number_text(double v);
bool same(double a, double b);

}  // namespace host
