// The cockpit's gauges and frames: placing modules on the panel, running frames on the recording
// clock, clicks, and the timeline of key events.
#include "host/cockpit/cockpit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "frame/cockpit_link.h"
#include "host/cockpit/cockpit_link.h"
#include "host/core/config_text.h"
#include "host/core/module.h"
#include "host/gauges/gauge_facts.h"
#include "host/system/system.h"
#include "platform/recording.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using text::iequal;

// Case-insensitive suffix test; the size check comes first so the substr start never goes below
// zero.
bool ends_with_icase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && iequal(s.substr(s.size() - tail.size()), tail);
}

// A path as the gauges spell it (backslashes) as this system's.
std::string local_path(std::string_view spelled) {
  std::string out(spelled);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Reads bytes little-endian values starting at at, building from the highest byte down, e.g. bytes
// 0x10 0x27 0x00 0x00 give 0x00002710. The caller must make sure at + bytes lies within b.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
  return v;
}

// A wave file's length and the first bytes of its samples; false if it is no wave file.
bool wave_facts(const std::string& path, double& seconds, std::vector<uint8_t>& head) {
  // Only the first 64 KiB are read, so a data chunk that starts beyond them is never reached and
  // the result is false.
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b(64 * 1024);
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  b.resize(size_t(in.gcount()));
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return false;
  uint32_t bytes_per_second = 0;
  // Walks the RIFF chunks: each has a 4-byte id and a 4-byte size, then its body. The fmt body's
  // byte rate sits at chunk offset 16, which is why at + 20 must be in range.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = le(b, at + 4, 4);
    if (!std::memcmp(b.data() + at, "fmt ", 4) && at + 20 <= b.size()) bytes_per_second = le(b, at + 16, 4);
    if (!std::memcmp(b.data() + at, "data", 4)) {
      if (!bytes_per_second) return false;
      // Length is the declared data size over the byte rate, e.g. 88200 bytes at 44100 bytes per
      // second gives 2.0 s. This holds even if the file itself is shorter than the header says.
      seconds = double(size) / bytes_per_second;
      // The head is at most 256 bytes, and never more than the chunk's size or what was read past
      // its start.
      const size_t from = at + 8, n = std::min<size_t>({size, 256, b.size() - std::min(b.size(), from)});
      head.assign(b.begin() + long(from), b.begin() + long(from + n));
      return true;
    }
    // Chunk bodies are padded to an even length, so an odd size skips one more byte.
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

// The file is returned unchanged when dir is empty, or when file starts with '/' or has a drive
// letter ("C:..."). Otherwise ("gauges", "a.gau") gives "gauges/a.gau".
std::string in_folder(const std::string& dir, const std::string& file) {
  if (dir.empty() || file.empty() || file[0] == '/' || (file.size() > 1 && file[1] == ':')) return file;
  return dir + "/" + file;
}

// The frame rate is clamped to 1..1000, so seconds() and run() never divide by zero.
Cockpit::Cockpit(Host& h, int frame_rate) : host_(h), frame_rate_(std::clamp(frame_rate, 1, 1000)) {
  // The sound device and timers run by the cockpit's clock from here on, and record from its
  // first frame, where the platform can (Windows plays on the real device in real time).
  sound_clock_ = platform::recording::start();
}

// Unloads in reverse load order, skipping gauges already unloaded, such as one left behind by a
// failed reload.
Cockpit::~Cockpit() {
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it)
    if (it->gauge->phase() != Phase::Unloaded) host_.unload(*it->gauge);
}

// Rounds to the nearest frame: 1.5 s at 18 fps gives 27.
int Cockpit::frames_for(double seconds) const { return int(std::lround(seconds * frame_rate_)); }

PlacedGauge* Cockpit::load(const std::string& file, const std::string& base_dir, const std::string& label,
                           int x, int y, int width, int height, std::string& error) {
  // ".gau" is added unless the name already ends with it, in any letter case.
  const std::string name = ends_with_icase(file, ".gau") ? file : file + ".gau";
  // The base folder is tried first. Only a name without a folder is then searched for in the gauge
  // folders, in the order they were added.
  std::optional<std::string> path = system::existing_file(in_folder(base_dir, name));
  const bool bare = name.find_first_of("/\\") == std::string::npos;
  for (size_t i = 0; !path && bare && i < gauge_dirs_.size(); ++i)
    path = system::existing_file(in_folder(gauge_dirs_[i], name));
  if (!path) {
    error = name + ": no such gauge module" +
            (bare && !gauge_dirs_.empty() ? " here or in " + gauge_dirs_[0] : "");
    return nullptr;
  }
  // The same module file may be placed only once. Paths are compared by filesystem identity, so
  // two spellings of one file still match. A comparison error counts as no match.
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
  // A gauge that fails to start is unloaded again, so nothing half-loaded stays behind.
  if (!host_.start(*g)) {
    error = name + ": the gauge did not start";
    host_.unload(*g);
    return nullptr;
  }
  // A load without any panel configuration gets one default window. Each gauge goes into the
  // window added last.
  if (windows_.empty()) windows_.push_back(Window{"cockpit", 0, 0});
  // The returned pointer points into placed_, so a later load or pop may move or remove what it
  // refers to.
  placed_.push_back(PlacedGauge{label.empty() ? std::string(module_stem(file)) : label,
                                "",
                                windows_.size() - 1,
                                x,
                                y,
                                width,
                                height,
                                g,
                                {},
                                {}});
  // Runs on the stored copy, so the sounds land on the entry that find() and watch() use.
  find_sounds(placed_.back());
  note(TimelineEvent::Kind::loaded, g->name(), *path);
  return &placed_.back();
}

void Cockpit::find_sounds(PlacedGauge& p) const {
  const GaugeFacts* facts = facts_for(p.gauge->path());
  // A gauge without known facts gets no sounds and no announcements.
  if (!facts) return;
  // The gauges open their sounds from the current folder, which is the simulator's.
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  for (std::string_view file : facts->sounds) {
    GaugeSound s;
    s.file = std::string(file);
    // Each sound is looked up relative to the current folder, with backslashes turned into
    // slashes. It counts as found only if the file exists and parses as a wave file.
    const std::string rel = local_path(file);
    const auto found = system::existing_file(rel);
    // A sound that was not found still records the place it would have had under the current
    // folder.
    s.path = found ? fs::absolute(*found, ec).lexically_normal().string() : (here / rel).string();
    s.found = found && wave_facts(*found, s.seconds, s.head);
    p.sounds.push_back(std::move(s));
  }
  if (!facts->announcements) return;
  // For each prefix, lists the digits 0 to 9 that have a file, or "-" when there are none. For
  // example, files with digits 1 and 3 give the prefix followed by "13".
  for (const char* prefix : frame::kAnnouncementPrefixes) {
    std::string digits;
    for (char d = '0'; d <= '9'; ++d)
      if (system::existing_file(std::string("Sound/") + prefix + d + ".wav")) digits += d;
    p.announcements +=
        std::string(p.announcements.empty() ? "" : ", ") + prefix + (digits.empty() ? "-" : digits);
  }
  p.announcements = "Sound\\<prefix><digit>.wav in " + (here / "Sound").string() + ": " + p.announcements;
}

void Cockpit::load_panel(const PanelConfig& config, const std::string& base_dir,
                         std::vector<std::string>& failures) {
  // Each window is pushed before its gauges, so load() places them in this window.
  for (const PanelWindow& w : config.windows) {
    windows_.push_back(Window{w.title, w.width, w.height});
    for (const PanelGauge& pg : w.gauges) {
      std::string error;
      PlacedGauge* p = load(pg.file, base_dir, "", pg.x, pg.y, pg.width, pg.height, error);
      // Each failure line starts "<config name>:<line>: <key>: ".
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
  // The first gauge in load order whose label, key or gauge name matches wins.
  for (PlacedGauge& p : placed_)
    if (iequal(p.label, name) || iequal(p.key, name) || iequal(p.gauge->name(), name)) return &p;
  return nullptr;
}

void Cockpit::collect() {
  const auto& events = host_.key_events();
  // seen_events_ indexes the host's key-event list, which is read only from where the last call
  // stopped. Each new event goes to both timeline and story before on_event is called.
  for (; seen_events_ < events.size(); ++seen_events_) {
    const KeyEvent& e = events[seen_events_];
    timeline_.push_back(TimelineEvent{frame_,
                                      seconds(),
                                      Flight::height_ft(host_),
                                      e.id,
                                      e.value,
                                      std::string(e.gauge),
                                      e.from_area,
                                      TimelineEvent::Kind::key_event,
                                      {},
                                      0,
                                      0});
    story_.push_back(timeline_.back());
    if (on_event) on_event(timeline_.back());
  }
}

void Cockpit::note(TimelineEvent::Kind kind, const std::string& gauge, const std::string& subject) {
  // Id and value are 0. The change lambda in watch() fills in before and after on this last entry.
  TimelineEvent e{frame_, seconds(), Flight::height_ft(host_), 0, 0, gauge, false, kind, subject, 0, 0};
  story_.push_back(std::move(e));
}

void Cockpit::watch() {
  using Kind = TimelineEvent::Kind;
  auto change = [&](Kind kind, const std::string& gauge, const std::string& subject, double before,
                    double after) {
    // Notes the change, then sets before and after on the entry just added.
    note(kind, gauge, subject);
    story_.back().before = before;
    story_.back().after = after;
  };
  const std::optional<uint32_t> power = cockpit_power();
  // A change is recorded only when the value differs and at least one side is present. An absent
  // side counts as 0.
  if (power != power_ && (power || power_))
    change(Kind::power, "", "cockpit link power", power_.value_or(0), power.value_or(0));
  power_ = power;

  const auto& vars = host_.named_variables();
  for (size_t i = 0; i < vars.size(); ++i) {
    double now = 0;
    // Reads 8 bytes at the variable's address as a double.
    std::memcpy(&now, vars[i].address, sizeof now);
    // A newly seen variable is recorded, and logged as a change from 0 only if it is nonzero.
    if (i >= variables_.size()) {
      variables_.push_back(now);
      if (now != 0) change(Kind::variable, vars[i].gauge, vars[i].name, 0, now);
    } else if (!(now == variables_[i])) {
      change(Kind::variable, vars[i].gauge, vars[i].name, variables_[i], now);
      variables_[i] = now;
    }
  }

  // A killed gauge is noted once, then marked so that later frames skip it.
  for (PlacedGauge& p : placed_)
    if (p.gauge->phase() == Phase::Killed && !p.killed_noted) {
      note(Kind::killed, p.gauge->name(), p.gauge->path());
      p.killed_noted = true;
    }

  // A buffer that begins to play is known by its first bytes among the sounds its gauges open.
  std::map<uint32_t, TimelineEvent> still;
  for (const system::SoundBufferView& b : system::sound_buffers()) {
    if (!b.playing) continue;
    // A buffer that was already playing carries its start entry forward.
    if (auto it = playing_.find(b.serial); it != playing_.end()) {
      still.insert(*it);
      continue;
    }
    const std::vector<uint8_t> head = system::sound_buffer_head(b.buffer, 256);
    std::string gauge, file = "a sound of no known file (buffer " + std::to_string(b.serial) + ")";
    double length = 0;
    // The buffer's first bytes are compared with every found sound's head, and the last match
    // wins. With no match the subject names the buffer serial and the length is 0.
    for (const PlacedGauge& p : placed_)
      for (const GaugeSound& s : p.sounds)
        if (s.found && !s.head.empty() && head.size() >= s.head.size() &&
            std::equal(s.head.begin(), s.head.end(), head.begin())) {
          gauge = p.gauge->name(), file = s.file, length = s.seconds;
        }
    change(Kind::sound_start, gauge, file, 0, length);
    still.emplace(b.serial, story_.back());
  }
  // A buffer playing earlier but not now gets a stop event whose after is the seconds since its
  // start.
  for (const auto& [serial, started] : playing_)
    if (!still.count(serial))
      change(Kind::sound_stop, started.gauge, started.subject, 0, seconds() - started.seconds);
  playing_ = std::move(still);
}

void Cockpit::run(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Order per frame: the count, the flight model, the sound clock, then the gauges, then collect
    // and watch.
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
    watch();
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
  // The recording spans the whole run: silence after the last sound, to the last frame.
  const auto whole = size_t(std::llround(seconds() * kSoundRate));
  if (samples.size() < whole) samples.resize(whole, 0);
  return true;
}

ClickResult Cockpit::click(PlacedGauge& g, int x, int y) {
  const ClickResult r = host_.click(*g.gauge, x, y);
  // Collecting and watching right after the click puts its events at the current frame, without
  // waiting for the next run().
  collect();
  watch();
  return r;
}

bool Cockpit::reload(PlacedGauge& g, std::string& error) {
  const std::string path = g.gauge->path();
  // If load fails, g.gauge keeps the old, unloaded gauge, whose phase the destructor and run()
  // check before using it.
  if (g.gauge->phase() != Phase::Unloaded) host_.unload(*g.gauge);
  Gauge* fresh = host_.load(path);
  if (!fresh) {
    error = host_.error();
    return false;
  }
  g.gauge = fresh;
  // g.gauge already points to the fresh gauge here, so a start failure leaves that one unloaded in
  // its place.
  if (!host_.start(*fresh)) {
    error = path + ": the gauge did not start";
    host_.unload(*fresh);
    return false;
  }
  return true;
}

}  // namespace host
