// Running a scenario: each command in turn on a fresh cockpit, failures reported by file and
// line, a progress line for people, and the results folder at the end.
#include "host/scenario/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <variant>

#include "host/core/exit_codes.h"
#include "host/core/input_file.h"
#include "host/gauges/gauge_facts.h"
#include "host/output/timeline.h"
#include "host/system/system.h"

namespace host {

namespace fs = std::filesystem;

std::string event_text(uint32_t id) {
  const std::string name = event_label(id);
  return name.empty() ? std::to_string(id) : name + " (" + std::to_string(id) + ")";
}

bool same(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

Runner::Runner(Host& h, const Scenario& s, const RunOptions& o, const BuiltinFiles& builtin)
    : host_(h), s_(s), o_(o), builtin_(builtin), cockpit_(h, o.frame_rate) {
  for (const auto& d : o.gauge_dirs) cockpit_.add_gauge_folder(d);
  progress_ = o.progress && system::stderr_is_terminal();
  if (o.echo_events && !progress_)
    cockpit_.on_event = [](const TimelineEvent& e) {
      std::fputs(("event " + timeline_line(e)).c_str(), stdout);
    };
}

int Runner::run() {
  for (const Step& step : s_.steps) {
    line_ = step.line;
    if (!std::visit([&](const auto& c) { return c.run(*this); }, step.command)) {
      end_progress();
      return kExitError;
    }
  }
  end_progress();
  const bool wrote = o_.out_dir.empty() || write_results(o_.out_dir, cockpit_, snapshots, snapshot_count);
  std::printf("%s: %lld frames (%.1f s at %d frames/s), %zu key events, %d failed expectations\n",
              s_.name.c_str(), (long long)cockpit_.frame(), cockpit_.seconds(), cockpit_.frame_rate(),
              cockpit_.timeline().size(), failed_);
  for (const auto& v : host_.violations()) std::printf("contract violation: %s\n", v.c_str());
  if (!wrote || load_failures) return kExitError;
  if (!host_.violations().empty()) return kExitContract;
  return failed_ ? kExitExpectation : kExitSuccess;
}

std::string Runner::where() const { return s_.name + ":" + std::to_string(line_) + ": "; }

bool Runner::error(const std::string& what) {
  end_progress();
  std::fprintf(stderr, "panelhost: %s\n", printable(where() + what).c_str());
  return false;
}

void Runner::failed(const std::string& what) {
  end_progress();
  std::printf("FAILED %s\n", printable(where() + what).c_str());
  ++failed_;
}

void Runner::show_progress() {
  if (!progress_ || cockpit_.frame() % 9) return;
  std::fprintf(stderr, "\r  frame %5lld  %6.1f s  height %6.0f ft  %4zu key events  ",
               (long long)cockpit_.frame(), cockpit_.seconds(), Flight::height_ft(host_),
               cockpit_.timeline().size());
  std::fflush(stderr);
  progress_shown_ = true;
}

void Runner::end_progress() {
  if (!progress_shown_) return;
  std::fputs("\n", stderr);
  progress_shown_ = false;
}

void Runner::frames(int n) {
  for (int i = 0; i < n; ++i) {
    cockpit_.run(1);
    show_progress();
  }
}

int Runner::frames_in(const Duration& d) const {
  return d.seconds >= 0 ? cockpit_.frames_for(d.seconds) : d.frames;
}

std::optional<std::string> Runner::text_of(const std::string& path, std::string& name,
                                           std::string& why) const {
  name = fs::path(in_folder(s_.dir, path)).lexically_normal().generic_string();
  for (const auto& [file, text] : builtin_)
    if (file == name) return std::string(text);
  return read_input_file(name, kTextFileLimit, why);
}

PlacedGauge* Runner::gauge(const std::string& name) {
  if (PlacedGauge* p = cockpit_.find(name)) return p;
  std::string known;
  for (const PlacedGauge& p : cockpit_.gauges()) known += (known.empty() ? "" : ", ") + p.label;
  // A gauge the panel could not load is reported once it is used; the rest of the run goes on.
  failed(std::string("no gauge named '") + name + "' on the panel (" +
         (known.empty() ? "none loaded" : known) + ")");
  return nullptr;
}

frame::ElementHeader* Runner::element(PlacedGauge& p, int index, uint32_t type, const char* kind) {
  const auto all = p.gauge->elements();
  if (index >= int(all.size())) {
    failed(p.label + " has no element #" + std::to_string(index) + " (it has " + std::to_string(all.size()) +
           ")");
    return nullptr;
  }
  if (all[index]->type != type) {
    failed(p.label + " element #" + std::to_string(index) + " is not " + kind);
    return nullptr;
  }
  return all[index];
}

int run_scenario(Host& h, const Scenario& s, const RunOptions& options, const BuiltinFiles& builtin) {
  Runner r(h, s, options, builtin);
  return r.run();
}

}  // namespace host
