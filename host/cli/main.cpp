// panelhost: the simulator's part for gauge modules, on the command line.
//
// Each subcommand is one entry of kCommands: its options and its run. `render` and `cockpit`
// share one option set and one run path (a render is a cockpit of one gauge that may be clicked).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "host/cli/cockpit_command.h"
#include "host/cockpit/cockpit_link.h"
#include "host/cockpit/sim_model.h"
#include "host/core/args.h"
#include "host/core/exit_codes.h"
#include "host/core/host.h"
#include "host/core/input_file.h"
#include "host/core/module.h"
#include "host/core/output_file.h"
#include "host/gauges/gauge_facts.h"
#include "host/install/install.h"
#include "host/output/report.h"
#include "host/scenario/commands.h"
#include "host/view/view.h"

namespace {

// Everything any subcommand takes from the command line.
struct Options {
  std::vector<std::string> modules, settings, clicks;
  std::string output;
  std::string out_dir = ".";
  int frames = 1;
  int scale = 1;
  bool night = false;
  bool link = false;
  bool json = false;  // info
  // run and demo
  std::string scenario;
  std::string results;
  std::vector<std::string> gauge_dirs;
  std::string folder;
  int frame_rate = host::kDefaultFrameRate;
  host::install::Target target;  // install, uninstall, check
  host::ViewArgs view;
};

// A failure that ends the run: one line and an exit code.
struct Failure {
  int code;
  std::string message;
};

void fail(int code, const std::string& message) { throw Failure{code, message}; }

std::vector<host::Setting> parse_settings(const Options& o) {
  std::vector<host::Setting> out;
  for (const auto& s : o.settings) {
    std::string why;
    auto v = host::parse_setting(s, why);
    if (!v) fail(host::kExitUsage, "--set '" + s + "': " + why);
    out.push_back(*v);
  }
  return out;
}

std::vector<host::Point> parse_clicks(const Options& o) {
  std::vector<host::Point> out;
  for (const auto& c : o.clicks) {
    std::string why;
    auto p = host::parse_point(c, why);
    if (!p) fail(host::kExitUsage, "--click '" + c + "': " + why);
    out.push_back(*p);
  }
  return out;
}

int finish(const host::Host& h) {
  for (const auto& v : h.violations()) std::printf("contract violation: %s\n", v.c_str());
  return h.violations().empty() ? host::kExitSuccess : host::kExitContract;
}

// Prints the key events and panel-window requests since the last call, in order, and forgets
// them and the service calls: a run of any length keeps nothing per frame.
void drain_events(host::Host& h) {
  if (!h.events().empty()) std::fputs(host::describe_events(h).c_str(), stdout);
  h.clear_events();
}

// The named variables' values now, in their order.
std::vector<double> variable_values(const host::Host& h) {
  std::vector<double> out;
  for (const host::NamedVariable& v : h.named_variables()) {
    double now = 0;
    std::memcpy(&now, v.address, sizeof now);
    out.push_back(now);
  }
  return out;
}

// A gauge's name as a file name: blanks and folder separators become '_'.
std::string picture_name(std::string name) {
  for (char& c : name)
    if (c == ' ' || c == '/' || c == '\\') c = '_';
  return std::string(host::module_stem(name));
}

void write_picture(const host::Host& h, const host::Gauge& g, const Options& o, const std::string& png) {
  host::Image img;
  std::string why;
  if (!h.render(g, o.night, img, why)) fail(host::kExitError, "cannot render " + why);
  if (!host::write_png(img, png, why, o.scale)) fail(host::kExitError, "cannot write " + png + ": " + why);
  std::printf("%s: %dx%d -> %s\n", g.name().c_str(), img.width, img.height, png.c_str());
}

// Loads every module, starts them in order, runs the frames (then, for a render, the clicks),
// writes the pictures and prints what happened.
int run_panels(const Options& o, bool single) {
  const auto values = parse_settings(o);
  const auto clicks = parse_clicks(o);
  std::error_code ec;
  if (!single && !std::filesystem::is_directory(o.out_dir, ec)) {
    std::filesystem::create_directories(o.out_dir, ec);
    if (ec) fail(host::kExitError, "cannot create folder " + o.out_dir + ": " + ec.message());
  }

  // A module holds one gauge: the same file twice is a mistake on the command line, not the
  // gauge's.
  for (size_t i = 0; i < o.modules.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (std::filesystem::equivalent(o.modules[i], o.modules[j], ec) || o.modules[i] == o.modules[j])
        fail(host::kExitUsage, o.modules[i] + " is given twice; a module holds one gauge");

  host::Host h(host::apply_key_event);  // the simulator carries out what the gauges send
  std::vector<host::Gauge*> gauges;
  for (const auto& p : o.modules) {
    host::Gauge* g = h.load(p);
    if (!g) fail(host::kExitError, h.error());
    gauges.push_back(g);
  }
  for (const auto& v : values) h.set(v.token, v.value);
  for (host::Gauge* g : gauges) h.start(*g);
  drain_events(h);
  for (int i = 0; i < o.frames; ++i) {
    for (host::Gauge* g : gauges) h.frame(*g);
    drain_events(h);
  }
  for (const auto& c : clicks) {
    const std::vector<double> before = variable_values(h);
    const host::ClickResult r = h.click(*gauges[0], c.x, c.y);
    std::printf("click %d,%d: %s\n", c.x, c.y,
                r.key_event         ? "key-event area"
                : r.called_function ? "mouse function"
                                    : "no area");
    h.frame(*gauges[0]);
    drain_events(h);
    // What the click changed that no key event tells: the named variables.
    const std::vector<double> after = variable_values(h);
    for (size_t i = 0; i < after.size(); ++i)
      if (i >= before.size() || !(before[i] == after[i]))
        std::printf("named variable %s: %.10g -> %.10g\n", h.named_variables()[i].name.c_str(),
                    i < before.size() ? before[i] : 0.0, after[i]);
  }
  for (host::Gauge* g : gauges)
    write_picture(h, *g, o, single ? o.output : o.out_dir + "/" + picture_name(g->name()) + ".png");
  if (o.link) std::fputs(host::describe_cockpit_link().c_str(), stdout);
  // Only a gauge that follows the cockpit link has anything to say about its power.
  const host::GaugeFacts* facts = host::facts_for(gauges[0]->path());
  if (single && (!facts || facts->uses_link)) std::fputs(host::describe_power(o.night).c_str(), stdout);
  for (auto it = gauges.rbegin(); it != gauges.rend(); ++it) h.unload(**it);
  drain_events(h);
  return finish(h);
}

int run_info(const Options& o) {
  host::Host h(host::apply_key_event);  // the simulator carries out what the gauges send
  host::Gauge* g = h.load(o.modules.at(0));
  if (!g) fail(host::kExitError, h.error());
  h.start(*g);  // the mouse list is handed over at install
  h.frame(*g);
  std::fputs((o.json ? host::describe_gauge_json(*g, h) : host::describe_gauge(*g, h)).c_str(), stdout);
  h.unload(*g);
  return finish(h);
}

constexpr char kNightNote[] =
    "the power overlay shows only in the night view (--night), as in the simulator: by day an "
    "unpowered panel looks the same as a powered one";

// The options that render and cockpit share; single is render's one module, -o and --click.
void add_panel_options(CLI::App& c, Options& o, bool single) {
  if (single) {
    c.add_option("module", o.modules, "the .gau file")->required()->expected(1);
  } else {
    c.add_option("modules", o.modules, "the .gau files, in installation order")->required();
  }
  c.add_option("--set", o.settings, "TOKEN=VALUE, a simulation value (repeatable); unset tokens read 0");
  c.add_option("--frames", o.frames, single ? "frames before the clicks" : "frames of every gauge")
      ->check(CLI::Range(1, 100000000))
      ->capture_default_str();
  c.add_option("--scale", o.scale, "enlarge the PNG by this whole factor")
      ->check(CLI::Range(1, 16))
      ->capture_default_str();
  c.add_flag("--night", o.night, std::string("night view: elements not marked lit are dimmed; ") + kNightNote)
      ->capture_default_str();
  c.add_flag("--link", o.link, "print the decoded cockpit link after the run")->capture_default_str();
  if (single) {
    c.add_option("--click", o.clicks, "X,Y in gauge pixels (repeatable); a frame follows each click");
    c.add_option("-o,--output", o.output, "PNG file to write")->required();
  } else {
    c.add_option("--out-dir", o.out_dir, "folder for one PNG per gauge")->capture_default_str();
  }
}

// A scenario (or, for demo, the built-in approach) in one cockpit.
int run_cockpit_command(const Options& o, bool demo) {
  if (!demo && o.scenario.empty()) fail(host::kExitUsage, "run wants a scenario file, not an empty name");
  host::Host h(host::apply_key_event);  // the simulator carries out what the gauges send
  host::CockpitArgs a;
  a.scenario = demo ? "" : o.scenario;
  a.out_dir = demo && o.results.empty() ? "approach" : o.results;
  a.gauge_dirs = o.gauge_dirs;
  a.folder = o.folder;
  a.frame_rate = o.frame_rate;
  a.progress = demo;
  return host::run_cockpit(h, a);
}

void add_cockpit_options(CLI::App& c, Options& o, bool demo) {
  if (!demo) {
    c.add_option("scenario", o.scenario, "the scenario file")->required();
    c.footer(host::scenario_help());
  }
  c.add_option(
      "-o,--out-dir", o.results,
      demo ? "folder for the timeline, the snapshots, the contact sheet and the sound (default: approach)"
           : "folder for the timeline, the snapshots, the contact sheet and the sound (none if not given)");
  c.add_option(
      "--gauges", o.gauge_dirs,
      "folder of the .gau modules named without a folder (repeatable; default: the gauges folder beside "
      "panelhost)");
  c.add_option(
      "--folder", o.folder,
      "the simulator's folder, from which the gauges find their sounds (default: the first gauges folder)");
  c.add_option("--fps", o.frame_rate, "simulated frames per second")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
}

void add_install_options(CLI::App& c, host::install::Target& t, bool install) {
  c.add_option("simdir", t.sim_dir, "the simulator's folder")->required();
  auto* a = c.add_option("--aircraft", t.aircraft,
                         "the aircraft's folder in SIMDIR/Aircraft (or a part of its name)");
  c.add_option("--panel", t.panel, "the panel.cfg itself")->excludes(a);
  if (!install) return;
  c.add_option("--window", t.window, "the [WindowNN] section the gauges go into")
      ->check(CLI::Range(0, 99))
      ->capture_default_str();
  c.add_flag("--dry-run", t.dry_run, "print what would change, as a diff, and change nothing");
}

struct Command {
  const char* name;
  const char* about;
  void (*options)(CLI::App&, Options&);
  int (*run)(const Options&);
};

// One line per subcommand.
const Command kCommands[] = {
    {"render", "Start a gauge, apply values and clicks, render it to PNG, say whether it is powered",
     [](CLI::App& c, Options& o) { add_panel_options(c, o, true); },
     [](const Options& o) { return run_panels(o, true); }},
    {"cockpit",
     "Load several gauges into one cockpit (one process, one shared section), start them in order, run "
     "frames, render each",
     [](CLI::App& c, Options& o) { add_panel_options(c, o, false); },
     [](const Options& o) { return run_panels(o, false); }},
    {"info",
     "Print a module's records: gauge header, elements numbered in drawing order, mouse list with cursors, "
     "tokens with roles, key events with EV_ names, the named variable it publishes (--json for scripts)",
     [](CLI::App& c, Options& o) {
       c.add_option("module", o.modules, "the .gau file")->required()->expected(1);
       c.add_flag("--json", o.json, "the same as one JSON object (its shape is in the README)");
     },
     &run_info},
    {"run",
     "Run a scenario file: load gauges or a panel configuration, set values, run frames, click, check "
     "expectations (exit code 4 if one fails)",
     [](CLI::App& c, Options& o) { add_cockpit_options(c, o, false); },
     [](const Options& o) { return run_cockpit_command(o, false); }},
    {"demo",
     "Fly the built-in approach: all five gauges on one panel from power-up to touchdown; writes a timeline, "
     "snapshots, a contact sheet and the sound (also what panelhost does without arguments)",
     [](CLI::App& c, Options& o) { add_cockpit_options(c, o, true); },
     [](const Options& o) { return run_cockpit_command(o, true); }},
    {"install",
     "Copy the gauges and sounds beside panelhost into the simulator's folder and add the gauge lines to an "
     "aircraft's panel.cfg (a backup of each changed file is kept beside it)",
     [](CLI::App& c, Options& o) { add_install_options(c, o.target, true); },
     [](const Options& o) { return host::install::install(o.target); }},
    {"uninstall", "Take out what install added: the files, and the gauge lines from the panel.cfg",
     [](CLI::App& c, Options& o) {
       add_install_options(c, o.target, false);
       c.add_flag("--dry-run", o.target.dry_run, "print what would change, as a diff, and change nothing");
     },
     [](const Options& o) { return host::install::uninstall(o.target); }},
    {"check",
     "Look at an installation as the simulator would: the panel's gauges and our sounds found or missing, "
     "then "
     "load our gauges and run one frame (exit code 1 if one of ours is missing)",
     [](CLI::App& c, Options& o) { add_install_options(c, o.target, false); },
     [](const Options& o) { return host::install::check(o.target); }},
    {"view",
     "The cockpit live in a window: click it, watch and hear it, type scenario commands on standard input "
     "(opens the Q90 panel without a file)",
     [](CLI::App& c, Options& o) { host::add_view_options(c, o.view); },
     [](const Options& o) { return host::run_view(o.view); }},
};

int run(int argc, char** argv) {
  // Without arguments: the built-in approach, into ./approach.
  const char* demo_args[] = {argc > 0 ? argv[0] : "panelhost", "demo", nullptr};
  if (argc <= 1) {
    argc = 2;
    argv = const_cast<char**>(demo_args);
  }
  CLI::App app{"panelhost: loads FS98/2000 panel gauge modules, drives them and renders them"};
  app.footer(host::kExitCodesHelp);
  app.set_version_flag("--version", std::string("panelhost ") + PANELHOST_VERSION);
  app.require_subcommand(1);
  Options o;
  std::vector<std::pair<CLI::App*, const Command*>> subs;
  for (const Command& c : kCommands) {
    CLI::App* sub = app.add_subcommand(c.name, c.about);
    c.options(*sub, o);
    subs.emplace_back(sub, &c);
  }
  if (argc > 1 && argv[1] == std::string("--version")) {
    std::printf("panelhost %s\n", PANELHOST_VERSION);
    return host::kExitSuccess;
  }
  if (argc > 1 && argv[1][0] != '-') {
    std::string known;
    bool found = false;
    for (const Command& c : kCommands) {
      found = found || argv[1] == std::string(c.name);
      known += known.empty() ? c.name : std::string(", ") + c.name;
    }
    if (!found)
      fail(host::kExitUsage, std::string("no subcommand '") + argv[1] + "' (there are " + known + ")");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    fail(host::kExitUsage, e.what());
  }
  for (const auto& [sub, command] : subs)
    if (*sub) return command->run(o);
  return host::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // No input ends in an abort: every failure is one line and a documented exit code.
  try {
    const int code = run(argc, argv);
    // Output lost to a full disk or a closed pipe is a failure, not a quiet success.
    if (std::string why; !host::standard_output_ok(why)) {
      std::fprintf(stderr, "panelhost: cannot write the standard output: %s\n", why.c_str());
      return code == host::kExitSuccess ? host::kExitError : code;
    }
    return code;
  } catch (const Failure& f) {
    std::fflush(stdout);
    std::fprintf(stderr, "panelhost: %s\n", host::printable(f.message).c_str());
    return f.code;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "panelhost: %s\n", host::printable(e.what()).c_str());
    return host::kExitError;
  } catch (...) {
    std::fflush(stdout);
    std::fputs("panelhost: unexpected failure\n", stderr);
    return host::kExitError;
  }
}
