// The cockpit's gauges and frames: placing modules on the panel, running frames on the recording
// clock, clicks, and the timeline of key events.
#include "host/cockpit/cockpit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "host/core/config_text.h"
#include "host/core/module.h"
#include "host/system/system.h"
#include "platform/recording.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using text::iequal;

bool ends_with_icase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && iequal(s.substr(s.size() - tail.size()), tail);
}

}  // namespace

std::string in_folder(const std::string& dir, const std::string& file) {
  if (dir.empty() || file.empty() || file[0] == '/' || (file.size() > 1 && file[1] == ':')) return file;
  return dir + "/" + file;
}

Cockpit::Cockpit(Host& h, int frame_rate) : host_(h), frame_rate_(std::clamp(frame_rate, 1, 1000)) {
  // The sound device and timers run by the cockpit's clock from here on, and record from its
  // first frame, where the platform can (Windows plays on the real device in real time).
  sound_clock_ = platform::recording::start();
}

Cockpit::~Cockpit() {
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it)
    if (it->gauge->phase() != Phase::Unloaded) host_.unload(*it->gauge);
}

int Cockpit::frames_for(double seconds) const { return int(std::lround(seconds * frame_rate_)); }

PlacedGauge* Cockpit::load(const std::string& file, const std::string& base_dir, const std::string& label,
                           int x, int y, int width, int height, std::string& error) {
  const std::string name = ends_with_icase(file, ".gau") ? file : file + ".gau";
  std::optional<std::string> path = system::existing_file(in_folder(base_dir, name));
  const bool bare = name.find_first_of("/\\") == std::string::npos;
  for (size_t i = 0; !path && bare && i < gauge_dirs_.size(); ++i)
    path = system::existing_file(in_folder(gauge_dirs_[i], name));
  if (!path) {
    error = name + ": no such gauge module" +
            (bare && !gauge_dirs_.empty() ? " here or in " + gauge_dirs_[0] : "");
    return nullptr;
  }
  for (const PlacedGauge& p : placed_) {
    std::error_code ec;
    if (fs::equivalent(p.gauge->path(), *path, ec)) {
      error = name + ": the module is already on the panel (as " + p.label + "); a module holds one gauge";
      return nullptr;
    }
  }
  Gauge* g = host_.load(*path);
  if (!g) {
    error = host_.error();
    return nullptr;
  }
  if (!host_.start(*g)) {
    error = name + ": the gauge did not start";
    host_.unload(*g);
    return nullptr;
  }
  if (windows_.empty()) windows_.push_back(Window{"cockpit", 0, 0});
  placed_.push_back(PlacedGauge{label.empty() ? std::string(module_stem(file)) : label, "",
                                windows_.size() - 1, x, y, width, height, g});
  return &placed_.back();
}

void Cockpit::load_panel(const PanelConfig& config, const std::string& base_dir,
                         std::vector<std::string>& failures) {
  for (const PanelWindow& w : config.windows) {
    windows_.push_back(Window{w.title, w.width, w.height});
    for (const PanelGauge& pg : w.gauges) {
      std::string error;
      PlacedGauge* p = load(pg.file, base_dir, "", pg.x, pg.y, pg.width, pg.height, error);
      const std::string where = config.name + ":" + std::to_string(pg.line) + ": " + pg.key + ": ";
      if (!p) {
        failures.push_back(where + error);
        continue;
      }
      p->key = pg.key;
      // The simulator finds the gauge by the name after '!'.
      if (!pg.gauge.empty() && !iequal(text::trim(p->gauge->name()), pg.gauge)) {
        failures.push_back(where + pg.file + ".gau holds the gauge \"" + p->gauge->name() + "\", not \"" +
                           pg.gauge + "\"");
        host_.unload(*p->gauge);
        placed_.pop_back();
      }
    }
  }
}

PlacedGauge* Cockpit::find(std::string_view name) {
  for (PlacedGauge& p : placed_)
    if (iequal(p.label, name) || iequal(p.key, name) || iequal(p.gauge->name(), name)) return &p;
  return nullptr;
}

void Cockpit::collect() {
  const auto& events = host_.key_events();
  for (; seen_events_ < events.size(); ++seen_events_) {
    const KeyEvent& e = events[seen_events_];
    timeline_.push_back(TimelineEvent{frame_, seconds(), Flight::height_ft(host_), e.id, e.value,
                                      std::string(e.gauge), e.from_area});
    if (on_event) on_event(timeline_.back());
  }
}

void Cockpit::run(int frames) {
  for (int i = 0; i < frames; ++i) {
    ++frame_;
    flight_.step(host_, 1.0 / frame_rate_);
    // Whole milliseconds, spread so that a second of frames is exactly a second of sound.
    const uint64_t now_ms = uint64_t(frame_) * 1000 / uint64_t(frame_rate_);
    // The timers fire at their due times on the way, as the streaming player's refills do.
    if (sound_clock_) platform::recording::advance((now_ms - sound_ms_) * 1000);
    sound_ms_ = now_ms;
    for (PlacedGauge& p : placed_)
      if (p.gauge->phase() == Phase::Initialized) host_.frame(*p.gauge);
    collect();
  }
}

bool Cockpit::records_sound() { return platform::recording::available(); }

bool Cockpit::sound(std::vector<int16_t>& samples, std::string& why) const {
  if (!records_sound()) {
    why = "the Windows build plays on the real sound device and keeps no recording";
    return false;
  }
  if (!sound_clock_) {
    why = "the sound device was not on the cockpit's clock";
    return false;
  }
  samples = platform::recording::mix(kSoundRate);
  return true;
}

ClickResult Cockpit::click(PlacedGauge& g, int x, int y) {
  const ClickResult r = host_.click(*g.gauge, x, y);
  collect();
  return r;
}

bool Cockpit::reload(PlacedGauge& g, std::string& error) {
  const std::string path = g.gauge->path();
  if (g.gauge->phase() != Phase::Unloaded) host_.unload(*g.gauge);
  Gauge* fresh = host_.load(path);
  if (!fresh) {
    error = host_.error();
    return false;
  }
  g.gauge = fresh;
  if (!host_.start(*fresh)) {
    error = path + ": the gauge did not start";
    host_.unload(*fresh);
    return false;
  }
  return true;
}

}  // namespace host
