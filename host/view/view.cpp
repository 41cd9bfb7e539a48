/*
 * Runs the panel in a window on the real clock. The command line's files become scenario steps
 * that load the panel or the gauges, and then the cockpit advances one frame at a time. After each
 * frame, tick sends out its sound, shows its picture scaled, and waits out the frame's time while
 * reading window input and console lines. Scenario and console commands run their own frames, and
 * the session's on_frame hook sends those through tick too, so they are paced and shown the same
 * way. Module files are stamped and reloaded once a change holds still. Closing the window throws
 * Closed, which unwinds any running command back to run.
 */
#include "host/view/view.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "host/cli/cockpit_command.h"
#include "host/cockpit/cockpit.h"
#include "host/cockpit/cockpit_link.h"
#include "host/cockpit/sim_model.h"
#include "host/core/config_text.h"
#include "host/core/exit_codes.h"
#include "host/core/font.h"
#include "host/gauges/gauge_facts.h"
#include "host/output/timeline.h"
#include "host/scenario/builtin_files.h"
#include "host/scenario/runner.h"
#include "host/system/system.h"
#include "host/view/view_platform.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The window was closed: unwinds whatever command is running its frames.
struct Closed {};

constexpr auto kRepeatDelay = std::chrono::milliseconds(400);  // a held step area, as a knob turns
// Combined with kRepeatDelay, holding an area for 1 s gives clicks at about 0, 400, 600, 800 and
// 1000 ms, checked only as often as pace looks at input.
constexpr auto kRepeatEvery = std::chrono::milliseconds(200);
// Bounds both the --scale option and the + and - keys.
constexpr int kMaxScale = 8;
constexpr int kGaugeGap = 10;    // between gauges given one by one
// watch_modules runs, and the title is refreshed, on frames whose number is a multiple of this.
constexpr int kWatchFrames = 9;  // module files are looked at twice a second

const char kNoDisplayHint[] =
    "`panelhost render` and `panelhost run` write pictures without one, or run the view under xvfb-run";

// The suffix is compared without letter case, so "PANEL.CFG" counts as a panel; any other file on
// the command line is loaded as a gauge module.
bool is_panel_config(const std::string& file) {
  return file.size() >= 4 && text::iequal(std::string_view(file).substr(file.size() - 4), ".cfg");
}

class View {
 public:
  // The period is whole nanoseconds of one frame at the clamped rate: 60 frames/s gives 1000000000
  // / 60 = 16666666 ns.
  View(Host& h, const ViewArgs& a, view::Screen& screen, view::Console& console, std::string name,
       std::string start_dir)
      : host_(h),
        args_(a),
        screen_(screen),
        console_(console),
        name_(std::move(name)),
        start_dir_(std::move(start_dir)),
        session_(h, options(a), builtin_files()),
        period_(std::chrono::nanoseconds(1000000000 / std::clamp(a.frame_rate, 1, 1000))),
        night_(a.night),
        scale_(a.scale) {
    // Console lines run as steps of this scenario, named "stdin" and with its folder set to the
    // folder the program started in.
    console_scenario_.name = "stdin";
    console_scenario_.dir = start_dir_;
  }

  int run(const Scenario& startup, const std::optional<Scenario>& scenario) {
    try {
      // Any startup step that fails ends the view with kExitError before the first frame.
      for (const Step& s : startup.steps)
        if (!start(startup, s)) return kExitError;
      std::printf(
          "view: %s at %d frames/s, scale %d; keys: space pause, . step, n night, + - scale, s picture, "
          "r reload, Escape or q quit\n",
          name_.c_str(), cockpit().frame_rate(), scale_);
      watch_modules();  // the files as loaded
      next_due_ = Clock::now();
      // Lines already waiting come before the first frame, as a scenario's first settings would.
      handle_console();
      present();
      size_t next = 0;
      for (;;) {
        // Each pass runs at most one scenario step and then continues without a frame of its own,
        // because the step's frames are ticked through on_frame. Once the scenario is over, or if
        // there is none, each pass runs one cockpit frame.
        if (scenario && !scenario_over_ && next < scenario->steps.size()) {
          if (!session_.step(*scenario, scenario->steps[next++])) {
            // A failing step ends the scenario, but the window stays open unless --exit-at-end was
            // given.
            scenario_over_ = true;
            if (args_.exit_at_end) return kExitError;
          } else if (next == scenario->steps.size()) {
            scenario_over_ = true;
            std::printf("scenario done: %s at frame %lld, %d failed expectations\n", scenario->name.c_str(),
                        (long long)cockpit().frame(), session_.failed_expectations());
            if (args_.exit_at_end) return end_code(true);
          }
          continue;
        }
        cockpit().run(1);
        tick();
      }
    } catch (const Closed&) {
      return end_code(false);
    }
  }

 private:
  // Frames that commands run are paced and shown as the view's own.
  RunOptions options(const ViewArgs& a) {
    RunOptions o;
    o.frame_rate = a.frame_rate;
    o.gauge_dirs = a.gauge_dirs;
    o.echo_events = true;
    // The hook captures this, which stays valid because the View owns the session that calls it.
    o.on_frame = [this] { tick(); };
    return o;
  }

  Cockpit& cockpit() { return session_.cockpit(); }

  // A command of the command line; gauges given one by one stand side by side.
  bool start(const Scenario& startup, Step s) {
    Load* load = std::get_if<Load>(&s.command);
    // Each gauge is placed at next_x_. Gauges 200 and 150 pixels wide land at x 0 and x 210,
    // because each width is followed by kGaugeGap.
    if (load) {
      load->placed = true;
      load->x = next_x_;
    }
    if (!session_.step(startup, s)) return false;
    if (load && !cockpit().gauges().empty())
      next_x_ += host_.render(*cockpit().gauges().back().gauge).width + kGaugeGap;
    return true;
  }

  // After the window was closed the user's own ending is a success; at the end of a scenario the
  // codes are run's.
  int end_code(bool scenario_end) {
    // The summary is printed on both endings. Only a scenario's end picks a failing code, in this
    // order: load failures first, then contract violations, then failed expectations.
    std::printf("%lld frames (%.1f s at %d frames/s), %zu key events, %d failed expectations\n",
                (long long)cockpit().frame(), cockpit().seconds(), cockpit().frame_rate(),
                cockpit().timeline().size(), session_.failed_expectations());
    std::printf("status: %s\n", status().c_str());
    for (const auto& v : host_.violations()) std::printf("contract violation: %s\n", v.c_str());
    if (!scenario_end) return kExitSuccess;
    if (session_.load_failures()) return kExitError;
    if (!host_.violations().empty()) return kExitContract;
    return session_.failed_expectations() ? kExitExpectation : kExitSuccess;
  }

  // After each frame: its sound and picture go out, modules are looked at, and the clock waits.
  void tick() {
    screen_.frame_sound();
    present();
    if (cockpit().frame() % kWatchFrames == 0) watch_modules();
    pace();
  }

  // Input and console lines are taken while the frame's time runs out. Paused, the live clock
  // stands (a console command still runs its frames).
  void pace() {
    // console_depth_ above zero means this pace runs inside a console command's frames. No new
    // console line is read then, so one command cannot start inside another.
    for (;;) {
      handle_input();
      if (console_depth_ == 0) handle_console();
      // While paused, the loop redraws and sleeps one period at a time, and resets next_due_ so
      // the paused time is not made up in a burst afterwards.
      if (!paused_ || console_depth_ > 0 || step_once_) break;
      present();
      std::this_thread::sleep_for(period_);
      next_due_ = Clock::now();
    }
    step_once_ = false;
    next_due_ += period_;
    const auto now = Clock::now();
    // Behind by more than a few frames (a slow command, a stopped process): no burst to catch up.
    if (now > next_due_ + 4 * period_) next_due_ = now;
    std::this_thread::sleep_until(next_due_);
  }

  // ---- picture ----

  void present() {
    std::vector<GaugeRect> rects;
    Image picture = cockpit().render(night_, &rects);
    rects_ = std::move(rects);
    // last_place_ keeps each gauge's last rectangle by index across frames, so a gauge whose
    // reload failed still has a place for its reason.
    for (const GaugeRect& r : rects_) last_place_[index_of(r.placed)] = r;
    draw_failures(picture);
    update_title();
    if (cockpit().gauges().empty()) return;  // no window before there is a panel to show
    // A picture identical to the one on screen, at the same scale, is not sent again; reload
    // empties shown_ so the next present always sends.
    if (shown_scale_ == scale_ && picture.width == shown_.width && picture.height == shown_.height &&
        picture.pixels == shown_.pixels)
      return;
    screen_.show(scaled(picture, scale_));
    shown_ = std::move(picture);
    shown_scale_ = scale_;
  }

  // Valid only for pointers into cockpit().gauges(), whose data the rectangles point to.
  size_t index_of(const PlacedGauge* p) { return size_t(p - cockpit().gauges().data()); }

  // A module that could not be loaded again shows why in its place, which it keeps.
  void draw_failures(Image& picture) {
    for (const auto& [index, why] : failures_) {
      const auto place = last_place_.find(index);
      if (place == last_place_.end()) continue;
      const GaugeRect& r = place->second;
      // A place that reaches past the picture grows the picture to hold it, copying the old pixels
      // into the top left.
      if (r.x + r.width > picture.width || r.y + r.height > picture.height) {
        Image larger(std::max(picture.width, r.x + r.width), std::max(picture.height, r.y + r.height));
        for (int y = 0; y < picture.height; ++y)
          for (int x = 0; x < picture.width; ++x) larger.at(x, y) = picture.at(x, y);
        picture = std::move(larger);
      }
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
          if (picture.contains(x, y)) picture.at(x, y) = Rgb{90, 20, 20};
      // The reason wraps at width / 7 characters per line, 14 pixels apart: a 140-pixel place
      // takes 20 characters a line, so a 45-character reason uses three lines.
      const int per_line = std::max(1, r.width / 7);
      for (size_t at = 0, line = 0; at < why.size(); at += size_t(per_line), ++line)
        draw_label(picture, r.x + 3, r.y + 3 + int(line) * 14, 12, why.substr(at, size_t(per_line)));
    }
  }

  std::string status() {
    const auto& t = cockpit().timeline();
    std::string last = "none";
    if (!t.empty()) {
      last = event_label(t.back().id);
      // An event with no label is shown by its number.
      if (last.empty()) last = std::to_string(t.back().id);
    }
    const auto power = cockpit_power();
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.0f s, %.0f ft, power %s, last event %s%s%s", cockpit().seconds(),
                  Flight::height_ft(host_),
                  !power   ? "-"
                  : *power ? "on"
                           : "off",
                  last.c_str(), paused_ ? ", paused" : "", night_ ? ", night" : "");
    return buf;
  }

  void update_title() {
    // Outside those frames the title stays as it is, except when no title has been set yet.
    if (cockpit().frame() % kWatchFrames && !title_.empty()) return;
    const std::string title = "panelhost - " + name_ + " - " + status();
    if (title == title_) return;
    screen_.set_title(title);
    title_ = title;
  }

  // ---- input ----

  struct Hit {
    size_t gauge;
    int x, y;  // gauge pixels
  };

  std::optional<Hit> hit(int wx, int wy) const {
    // Window pixels are divided by the scale first. The last matching rectangle wins, and the
    // point is mapped to the gauge's own pixels: 30 pixels into a 100-wide rectangle of a 200-wide
    // gauge gives x 60.
    const int x = wx / scale_, y = wy / scale_;
    for (auto r = rects_.rbegin(); r != rects_.rend(); ++r)
      if (x >= r->x && y >= r->y && x < r->x + r->width && y < r->y + r->height)
        return Hit{size_t(r->placed - cockpit_gauges()), (x - r->x) * r->own_width / r->width,
                   (y - r->y) * r->own_height / r->height};
    return std::nullopt;
  }
  // cockpit() is not const, so constness is cast away to reach the gauges from a const method.
  const PlacedGauge* cockpit_gauges() const { return const_cast<View*>(this)->cockpit().gauges().data(); }

  void handle_input() {
    view::Input in;
    while (screen_.next_input(in)) {
      switch (in.kind) {
        case view::Input::Kind::close: throw Closed{};
        case view::Input::Kind::key: key(in.key); break;
        case view::Input::Kind::press: press(in.x, in.y); break;
        case view::Input::Kind::release: held_.reset(); break;
        case view::Input::Kind::move: hover(in.x, in.y); break;
        case view::Input::Kind::none: break;
      }
    }
    // A held repeating area clicks again each time its due time passes, then moves the due time on
    // by kRepeatEvery.
    if (held_ && Clock::now() >= held_->next) {
      click(held_->at);
      held_->next += kRepeatEvery;
    }
  }

  void click(const Hit& h) {
    if (h.gauge >= cockpit().gauges().size()) return;
    PlacedGauge& p = const_cast<PlacedGauge&>(cockpit().gauges()[h.gauge]);
    std::printf("click %s %d,%d\n", p.label.c_str(), h.x, h.y);
    cockpit().click(p, h.x, h.y);
  }

  void press(int x, int y) {
    const auto h = hit(x, y);
    if (!h) return;
    // Whether the press repeats is read from the area under it before the click runs.
    const frame::MouseArea* area = host_.area_at(*cockpit().gauges()[h->gauge].gauge, h->x, h->y);
    const bool repeats = area && (area->click_flags & frame::kClickRepeat);
    click(*h);
    if (repeats) held_ = Held{*h, Clock::now() + kRepeatDelay};
  }

  void hover(int x, int y) {
    view::Cursor c = view::Cursor::arrow;
    if (const auto h = hit(x, y))
      if (const frame::MouseArea* a = host_.area_at(*cockpit().gauges()[h->gauge].gauge, h->x, h->y))
        c = a->cursor == frame::kCursorUp     ? view::Cursor::up
            : a->cursor == frame::kCursorDown ? view::Cursor::down
            : a->cursor == frame::kCursorHand ? view::Cursor::hand
                                              : view::Cursor::arrow;
    if (c == cursor_) return;
    screen_.set_cursor(c);
    cursor_ = c;
  }

  void key(char k) {
    switch (k) {
      case 27:
      case 'q': throw Closed{};
      case ' ':
        paused_ = !paused_;
        std::printf("%s at frame %lld\n", paused_ ? "paused" : "running", (long long)cockpit().frame());
        break;
      case '.':
        if (paused_) step_once_ = true;
        break;
      case 'n':
        night_ = !night_;
        std::printf("night view %s\n", night_ ? "on" : "off");
        break;
      case '+':
      case '=':
      case '-':
        // '=' is accepted as '+' so no shift is needed. The scale stays within 1 and kMaxScale:
        // '+' at 8 stays 8.
        scale_ = std::clamp(scale_ + (k == '-' ? -1 : 1), 1, kMaxScale);
        std::printf("scale %d\n", scale_);
        break;
      case 's': save_picture(); break;
      case 'r':
        // Every gauge is reloaded whether or not its file changed.
        for (size_t i = 0; i < cockpit().gauges().size(); ++i) reload(i);
        break;
      default: break;
    }
  }

  void save_picture() {
    // The file goes in the folder the program started in, named by frame, and holds shown_, the
    // picture last sent to the screen, at the current scale.
    const std::string file =
        (fs::path(start_dir_) / ("panelhost-view-" + std::to_string(cockpit().frame()) + ".png")).string();
    std::string why;
    if (write_png(scaled(shown_, scale_), file, why))
      std::printf("wrote %s\n", file.c_str());
    else
      std::fprintf(stderr, "panelhost: cannot write %s: %s\n", file.c_str(), why.c_str());
  }

  // ---- console ----

  void handle_console() {
    std::string line;
    while (console_.next_line(line)) {
      ++console_line_;
      const std::string_view command = text::trim(line);
      // Blank lines and lines starting with '#' are skipped but still counted, so error positions
      // match the console's lines.
      if (command.empty() || command[0] == '#') continue;
      if (command == "status") {
        std::printf("status: %s\n", status().c_str());
        continue;
      }
      std::string error;
      // Each line is parsed as a scenario of its own, and only its first step runs.
      auto parsed = parse_scenario(command, console_scenario_.name, error);
      if (!parsed || parsed->steps.empty()) {
        // The parser counts the one line it was given as line 1.
        const std::string first = console_scenario_.name + ":1:";
        // A parser error "stdin:1: ..." for the fifth console line is rewritten as "stdin:5: ...".
        if (error.rfind(first, 0) == 0)
          error =
              console_scenario_.name + ":" + std::to_string(console_line_) + ":" + error.substr(first.size());
        std::fprintf(stderr, "panelhost: %s\n", error.c_str());
        continue;
      }
      Step c = parsed->steps.front();
      c.line = console_line_;
      const int failed = session_.failed_expectations();
      // Raised while the command runs its frames, which tells pace not to read further lines.
      ++console_depth_;
      const bool ok = session_.step(console_scenario_, c);
      --console_depth_;
      // "ok" needs both a successful step and no new failed expectation.
      if (ok && session_.failed_expectations() == failed)
        std::printf("ok: %s\n", std::string(command).c_str());
    }
  }

  // ---- modules rebuilt on disk ----

  struct Stamp {
    fs::file_time_type time;
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };

  // A stamp needs both the time and the size; if either cannot be read, for example while the file
  // is missing, there is no stamp and the watch skips the file this time.
  static std::optional<Stamp> stamp_of(const std::string& path) {
    std::error_code ec;
    Stamp s{fs::last_write_time(path, ec), 0};
    if (ec) return std::nullopt;
    s.size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return s;
  }

  // A changed file is loaded once it has stood still for one look (a build may still be writing).
  void watch_modules() {
    // Watches are kept by module path. The first look records the stamp as loaded. A different
    // stamp becomes pending, and a reload happens only when the next look sees the same pending
    // stamp again. A stamp back at the loaded one clears the pending change.
    for (size_t i = 0; i < cockpit().gauges().size(); ++i) {
      const std::string& path = cockpit().gauges()[i].gauge->path();
      const auto now = stamp_of(path);
      if (!now) continue;
      Watch& w = watched_[path];
      if (!w.loaded) {
        w.loaded = now;
        continue;
      }
      if (*now == *w.loaded) {
        w.pending.reset();
        continue;
      }
      if (w.pending && *w.pending == *now) {
        w.loaded = now;
        w.pending.reset();
        reload(i);
      } else {
        w.pending = now;
      }
    }
  }

  void reload(size_t i) {
    PlacedGauge& p = const_cast<PlacedGauge&>(cockpit().gauges()[i]);
    std::string error;
    // A held repeat on this gauge is dropped so it cannot click the newly loaded module.
    if (held_ && held_->at.gauge == i) held_.reset();
    if (cockpit().reload(p, error)) {
      failures_.erase(i);
      std::printf("reloaded %s (%s)\n", p.label.c_str(), p.gauge->path().c_str());
    } else {
      // The failure stays drawn in the gauge's place until a later reload of that gauge succeeds.
      failures_[i] = error;
      std::fprintf(stderr, "panelhost: %s\n", error.c_str());
    }
    shown_ = Image{};  // drawn again whatever it shows
  }

  struct Watch {
    // loaded is the stamp of the file as last loaded; pending is a changed stamp seen at the
    // previous look.
    std::optional<Stamp> loaded, pending;
  };
  struct Held {
    Hit at;
    // When the held area clicks next.
    Clock::time_point next;
  };

  Host& host_;
  const ViewArgs& args_;
  view::Screen& screen_;
  view::Console& console_;
  std::string name_;
  std::string start_dir_;
  ScenarioSession session_;
  Scenario console_scenario_;
  Clock::duration period_;
  Clock::time_point next_due_;
  bool night_;
  int scale_;
  int shown_scale_ = 0;
  // Paused, frames stop; step_once_ lets exactly one through.
  bool paused_ = false;
  bool step_once_ = false;
  bool scenario_over_ = false;
  int console_depth_ = 0;
  int console_line_ = 0;
  int next_x_ = 0;
  Image shown_;
  std::string title_;
  std::vector<GaugeRect> rects_;
  std::map<size_t, GaugeRect> last_place_;
  std::map<size_t, std::string> failures_;
  std::map<std::string, Watch> watched_;
  std::optional<Held> held_;
  view::Cursor cursor_ = view::Cursor::arrow;
};

}  // namespace

// The ranges checked here match the clamps the view applies: scale 1 to kMaxScale, and 1 to 1000
// frames/s.
void add_view_options(CLI::App& c, ViewArgs& a) {
  c.add_option("files", a.files,
               "a panel configuration (.cfg) or gauge modules (.gau); none opens the Q90 panel "
               "(panels/q90/panel.cfg)");
  c.add_option("--scenario", a.scenario, "a scenario file played in real time in the window");
  c.add_flag("--exit-at-end", a.exit_at_end,
             "end when the scenario is done, with run's exit code (0, 1, 3 or 4)");
  c.add_option("--scale", a.scale, "each panel pixel as N x N window pixels (+ and - change it)")
      ->check(CLI::Range(1, kMaxScale))
      ->capture_default_str();
  c.add_option("--fps", a.frame_rate, "frames per second, on the real clock")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  c.add_option("--gauges", a.gauge_dirs,
               "folder of the .gau modules named without a folder (repeatable; default: the gauges folder "
               "beside panelhost)");
  c.add_option("--folder", a.folder,
               "the simulator's folder, from which the gauges find their sounds (default: the first gauges "
               "folder)");
  c.add_flag("--night", a.night, "start in the night view (n switches it)");
}

int run_view(ViewArgs a) {
  std::error_code ec;
  const std::string start_dir = fs::current_path(ec).string();
  // A local name for absolute_path, used on every command-line path and on the scenario's path.
  auto absolute = absolute_path;
  resolve_folders(a.gauge_dirs, a.folder);

  // What the command line loads, as scenario commands of no file's line.
  Scenario startup;
  std::string name;
  // With no files and no scenario, the Q90 panel configuration is opened.
  if (a.files.empty() && a.scenario.empty()) a.files.push_back("panels/q90/panel.cfg");
  const bool builtin_panel =
      a.files.size() == 1 && a.files[0] == "panels/q90/panel.cfg" && !fs::exists(a.files[0]);
  for (const std::string& f : a.files) {
    const std::string path = builtin_panel ? f : absolute(f);
    Step c;
    if (is_panel_config(f))
      c.command = Panel{path};
    else {
      Load load;
      load.path = path;
      c.command = load;
    }
    // A panel configuration must be the only file; this is found inside the loop, before anything
    // is loaded.
    if (std::holds_alternative<Panel>(c.command) && a.files.size() > 1) {
      std::fprintf(stderr, "panelhost: view takes one panel configuration, or gauge modules\n");
      return kExitUsage;
    }
    startup.steps.push_back(c);
    name += (name.empty() ? "" : ", ") + f;
  }
  std::optional<Scenario> scenario;
  if (!a.scenario.empty()) {
    std::string error;
    scenario = read_scenario(absolute(a.scenario), error);
    if (!scenario) {
      std::fprintf(stderr, "panelhost: %s\n", error.c_str());
      return kExitError;
    }
    name += (name.empty() ? "" : ", ") + a.scenario;
  }

  std::string why;
  // A missing display ends the view before the simulator folder is entered or any module is
  // loaded.
  auto screen = view::open_screen("panelhost - " + name, why);
  if (!screen) {
    std::fprintf(stderr, "panelhost: no display for the view (%s): %s\n", why.c_str(), kNoDisplayHint);
    return kExitError;
  }
  if (!enter_simulator_folder(a.folder)) return kExitError;
  auto console = view::open_console();
  // The Host is built last, after the display and the folder are settled.
  Host h(apply_key_event);  // the simulator carries out what the gauges send
  View v(h, a, *screen, *console, name, start_dir);
  return v.run(startup, scenario);
}

}  // namespace host
