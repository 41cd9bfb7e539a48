// Running a scenario: each command in turn on a fresh cockpit, failures reported by file and
// line, a progress line for people, and the results folder at the end.
#include "host/scenario/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <variant>

#include "host/cockpit/panel_config.h"
#include "host/core/config_text.h"
#include "host/core/exit_codes.h"
#include "host/core/input_file.h"
#include "host/core/module.h"
#include "host/gauges/gauge_facts.h"
#include "host/output/report.h"
#include "host/output/timeline.h"
#include "host/system/system.h"

namespace host {

namespace fs = std::filesystem;

std::string event_text(uint32_t id) {
  const std::string name = event_label(id);
  // An id with no known name is printed as the bare number. A named one is printed as "NAME (id)".
  return name.empty() ? std::to_string(id) : name + " (" + std::to_string(id) + ")";
}

// The tolerance scales with the expected value b. For b = 1000 it is 1e-6, and for b = 0 it is
// 1e-9.
bool same(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

std::string number_text(double v) {
  char buf[64];
  // Uses ten significant digits with no trailing zeros, so 0.1 prints as "0.1" and 1e20 as
  // "1e+20".
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

Runner::Runner(Host& h, const Scenario& s, const RunOptions& o, const BuiltinFiles& builtin)
    : host_(h), s_(&s), o_(o), builtin_(builtin), cockpit_(h, o.frame_rate) {
  for (const auto& d : o.gauge_dirs) cockpit_.add_gauge_folder(d);
  // A progress line is drawn only when standard error is a terminal.
  progress_ = o.progress && system::stderr_is_terminal();
  // Events are echoed only without a progress line, so their lines never split the line that '\r'
  // rewrites.
  if (o.echo_events && !progress_)
    cockpit_.on_event = [](const TimelineEvent& e) {
      std::fputs(("event " + timeline_line(e)).c_str(), stdout);
    };
}

bool Runner::check_gauge_names() {
  std::vector<std::string> known;
  bool unnamed_load = false;  // a module loaded without a name may be named by its gauge's own
  for (const Step& step : s_->steps) {
    // Keeping line_ up to date lets error() name the step being checked.
    line_ = step.line;
    std::string used;
    if (const auto* l = std::get_if<Load>(&step.command)) {
      // A load is known by its alias, or else by the stem of its module file.
      known.push_back(l->alias.empty() ? std::string(module_stem(l->path)) : l->alias);
      // Once a module is loaded without an alias, every later name passes, because the gauge may
      // carry a name of its own.
      unnamed_load = unnamed_load || l->alias.empty();
    } else if (const auto* p = std::get_if<Panel>(&step.command)) {
      std::string file, err;
      const auto text = text_of(p->path, file, err);
      const auto config = text ? parse_panel_config(*text, file, err) : std::nullopt;
      // An unreadable panel configuration ends the check with success, so later lines go unchecked
      // until the run reaches them.
      if (!config) return true;  // the run reports it at its line
      for (const PanelWindow& w : config->windows)
        for (const PanelGauge& g : w.gauges) {
          // Each panel gauge is known by its file stem, its key and its gauge name. planned_ keeps
          // these names so that gauge() can tell a failed load from a wrong name.
          for (const std::string& n : {std::string(module_stem(g.file)), g.key, g.gauge}) {
            if (!n.empty()) known.push_back(n);
            if (!n.empty()) planned_.push_back(n);
          }
        }
    } else if (const auto* c = std::get_if<Click>(&step.command)) {
      used = c->gauge;
    } else if (const auto* t = std::get_if<ExpectText>(&step.command)) {
      used = t->gauge;
    } else if (const auto* i = std::get_if<ExpectImage>(&step.command)) {
      used = i->gauge;
    }
    // Names are compared without regard to case, as in gauge().
    if (used.empty() || unnamed_load ||
        std::any_of(known.begin(), known.end(), [&](const std::string& k) { return text::iequal(k, used); }))
      continue;
    std::string names;
    for (const std::string& k : known) names += (names.empty() ? "" : ", ") + k;
    return error("no gauge named '" + used + "' (loaded by then: " + (names.empty() ? "none" : names) + ")");
  }
  return true;
}

void Runner::report_loaded() {
  const auto& placed = cockpit_.gauges();
  // reported_ carries over between calls, so each call prints only gauges placed since the
  // previous one.
  for (; reported_ < placed.size(); ++reported_) {
    end_progress();
    std::fputs(describe_placed(placed[reported_]).c_str(), stdout);
  }
  for (const std::string& w : cockpit_.placement_warnings())
    if (std::find(warned_.begin(), warned_.end(), w) == warned_.end()) {
      end_progress();
      std::fprintf(stderr, "panelhost: warning: %s\n", w.c_str());
      warned_.push_back(w);
    }
}

int Runner::run() {
  if (!check_gauge_names()) return kExitError;
  for (const Step& step : s_->steps) {
    line_ = step.line;
    // false from a command means a fault that ends the run; a failed expectation still returns
    // true.
    const bool ok = std::visit([&](const auto& c) { return c.run(*this); }, step.command);
    report_loaded();
    if (!ok) {
      end_progress();
      return kExitError;
    }
  }
  end_progress();
  // With no results folder nothing is written, and that counts as success. Results are written
  // even when expectations failed.
  const bool wrote = o_.out_dir.empty() || write_results(o_.out_dir, cockpit_, snapshots, snapshot_count);
  std::printf("%s: %lld frames (%.1f s at %d frames/s), %zu key events, %d failed expectations\n",
              s_->name.c_str(), (long long)cockpit_.frame(), cockpit_.seconds(), cockpit_.frame_rate(),
              cockpit_.timeline().size(), failed_);
  for (const auto& v : host_.violations()) std::printf("contract violation: %s\n", v.c_str());
  // Exit codes are checked in order: a write or load failure first, then contract violations, then
  // failed expectations.
  if (!wrote || load_failures) return kExitError;
  if (!host_.violations().empty()) return kExitContract;
  return failed_ ? kExitExpectation : kExitSuccess;
}

bool Runner::step(const Scenario& from, const Step& step) {
  // A step may come in while another runs its frames (the live view's console): the outer one's
  // place is kept.
  const Scenario* const outer = s_;
  const int outer_line = line_;
  s_ = &from;
  line_ = step.line;
  // Runs the step the same way run() does, but the caller decides whether to go on.
  const bool ok = std::visit([&](const auto& c) { return c.run(*this); }, step.command);
  report_loaded();
  // The progress line is ended after every step, so the caller can print straight after.
  end_progress();
  s_ = outer;
  line_ = outer_line;
  return ok;
}

// Steps of no file's line (the live view's own) name no place.
std::string Runner::where() const { return line_ > 0 ? s_->name + ":" + std::to_string(line_) + ": " : ""; }

bool Runner::error(const std::string& what) {
  end_progress();
  std::fprintf(stderr, "panelhost: %s\n", printable(where() + what).c_str());
  return false;
}

void Runner::failed(const std::string& what) {
  end_progress();
  std::printf("FAILED %s\n", printable(where() + what).c_str());
  // The count feeds both the summary line and the exit code.
  ++failed_;
}

void Runner::show_progress() {
  // The line is redrawn only on frames that are multiples of 9.
  if (!progress_ || cockpit_.frame() % 9) return;
  std::fprintf(stderr, "\r  frame %5lld  %6.1f s  height %6.0f ft  %4zu key events  ",
               (long long)cockpit_.frame(), cockpit_.seconds(), Flight::height_ft(host_),
               cockpit_.timeline().size());
  std::fflush(stderr);
  // This flag lets end_progress know that the '\r' line needs a newline before any other output.
  progress_shown_ = true;
}

void Runner::end_progress() {
  if (!progress_shown_) return;
  std::fputs("\n", stderr);
  progress_shown_ = false;
}

void Runner::frames(int n) {
  for (int i = 0; i < n; ++i) {
    // Frames are run one at a time so that the progress line and on_frame see every frame.
    cockpit_.run(1);
    show_progress();
    if (o_.on_frame) o_.on_frame();
  }
}

int Runner::frames_in(const Duration& d) const {
  // A duration given in seconds takes precedence whenever its seconds are not negative.
  return d.seconds >= 0 ? cockpit_.frames_for(d.seconds) : d.frames;
}

std::optional<std::string> Runner::text_of(const std::string& path, std::string& name,
                                           std::string& why) const {
  // Built-in file names are matched in this normalized form, which uses forward slashes and is
  // relative to the scenario's folder.
  name = fs::path(in_folder(s_->dir, path)).lexically_normal().generic_string();
  for (const auto& [file, text] : builtin_)
    if (file == name) return std::string(text);
  return read_input_file(name, kTextFileLimit, why);
}

PlacedGauge* Runner::gauge(const std::string& name) {
  // On a hit, no message is printed.
  if (PlacedGauge* p = cockpit_.find(name)) return p;
  std::string known;
  for (const PlacedGauge& p : cockpit_.gauges()) known += (known.empty() ? "" : ", ") + p.label;
  const std::string what = std::string("no gauge named '") + name + "' on the panel (" +
                           (known.empty() ? "none loaded" : known) + ")";
  // A gauge the panel could not load is reported once it is used; the rest of the run goes on.
  if (std::any_of(planned_.begin(), planned_.end(),
                  [&](const std::string& k) { return text::iequal(k, name); }))
    failed(what);
  else
    stopped = !error(what);
  // Null is returned on both paths; stopped tells the caller which one applied.
  return nullptr;
}

frame::ElementHeader* Runner::element(PlacedGauge& p, int index, uint32_t type, const char* kind) {
  const auto all = p.gauge->elements();
  // Only the upper bound is checked here.
  if (index >= int(all.size())) {
    failed(p.label + " has no element #" + std::to_string(index) + " (it has " + std::to_string(all.size()) +
           ")");
    return nullptr;
  }
  // The index exists but holds another kind of element; this counts as a failed expectation, not
  // an error.
  if (all[index]->type != type) {
    failed(p.label + " element #" + std::to_string(index) + " is not " + kind);
    return nullptr;
  }
  return all[index];
}

int run_scenario(Host& h, const Scenario& s, const RunOptions& options, const BuiltinFiles& builtin) {
  // The Runner, and with it the cockpit, lasts for this one run.
  Runner r(h, s, options, builtin);
  return r.run();
}

}  // namespace host
