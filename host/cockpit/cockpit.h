#pragma once
// The cockpit: several gauges in one process on one panel, one cockpit link and one mixed sound
// output, driven frame by frame at a simulated frame rate. The recording clock drives the flight
// model and the sound device, so a run gives the same frames, events and sound each time.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cockpit/panel_config.h"
#include "host/cockpit/sim_model.h"
#include "host/core/host.h"
#include "host/core/image.h"

namespace host {

inline constexpr int kDefaultFrameRate = 18;

// A file named in a file of dir: relative to dir, unless absolute.
std::string in_folder(const std::string& dir, const std::string& file);

// A sound file a gauge opens, as it spells it, where it was looked for and what it holds.
struct GaugeSound {
  std::string file;  // as the gauge spells it, e.g. "sound\\-apdisco.wav"
  std::string path;  // where it was looked for, from the simulator's folder
  bool found = false;
  double seconds = 0;         // its length
  std::vector<uint8_t> head;  // its first sample bytes, by which a playing buffer is known
};

// A gauge on the cockpit panel.
struct PlacedGauge {
  std::string label;  // how scenarios name it: its alias, else the module file's stem
  std::string key;    // its gaugeNN key in a panel configuration, else ""
  size_t window = 0;  // the panel window it sits in
  int x = 0, y = 0;
  int width = 0, height = 0;  // drawn size; 0 is the gauge's own
  Gauge* gauge = nullptr;
  std::vector<GaugeSound> sounds;  // the files its gauge is known to open
  std::string announcements;       // the cabin announcements found, for a gauge that looks for them
  bool killed_noted = false;
};

// Where a gauge landed in the picture of the whole cockpit.
struct GaugeRect {
  const PlacedGauge* placed;
  int x, y, width, height;    // drawn, in cockpit pixels (before the clip to its window)
  int own_width, own_height;  // the gauge's own size, in gauge pixels
};

// One thing that happened in a run, at its frame: a key event, or (kind) a change the cockpit saw.
struct TimelineEvent {
  enum class Kind { key_event, power, sound_start, sound_stop, variable, loaded, killed, snapshot };
  int64_t frame;
  double seconds;
  double height_ft;
  uint32_t id;  // key events
  uint32_t value;
  std::string gauge;
  bool from_area;
  Kind kind = Kind::key_event;
  std::string subject;           // the sound file, variable, module file or snapshot label
  double before = 0, after = 0;  // power and variable changes; a sound's length in s (after)
};

class Cockpit {
 public:
  // The key events the gauges send are carried out by h's own model (panelhost gives its hosts
  // the simulation model of host/cockpit/sim_model.h).
  explicit Cockpit(Host& h, int frame_rate = kDefaultFrameRate);
  ~Cockpit();
  Cockpit(const Cockpit&) = delete;
  Cockpit& operator=(const Cockpit&) = delete;

  // Folders searched for a module named without a folder (after the given base folder).
  void add_gauge_folder(const std::string& dir) { gauge_dirs_.push_back(dir); }

  // Loads and starts a module and places it on the panel window; nullptr with the reason in error.
  PlacedGauge* load(const std::string& file, const std::string& base_dir, const std::string& label, int x,
                    int y, int width, int height, std::string& error);
  // Every gauge of a panel configuration, window by window. A gauge that cannot be had is
  // reported in failures (one line each, naming its line and reason) and the rest still run.
  void load_panel(const PanelConfig& config, const std::string& base_dir, std::vector<std::string>& failures);

  // A gauge by its label, its gaugeNN key, or its gauge name (letter case aside).
  PlacedGauge* find(std::string_view name);
  const std::vector<PlacedGauge>& gauges() const { return placed_; }

  // Frames: the flight model and the sound clock advance, then every gauge in load order gets
  // update, generate and draw. Key events sent meanwhile join the timeline.
  void run(int frames);
  ClickResult click(PlacedGauge& g, int x, int y);
  // Kills and unloads the gauge, then loads and starts its module file again at its place, in
  // the contract's order; the simulation values stay. False with the reason in error, the gauge
  // left unloaded (it draws nothing, takes no frames) until a later reload succeeds.
  bool reload(PlacedGauge& g, std::string& error);

  // 64 bits: a long scenario counts past 2^31 frames.
  int64_t frame() const { return frame_; }
  int frame_rate() const { return frame_rate_; }
  double seconds() const { return double(frame_) / frame_rate_; }
  int frames_for(double seconds) const;
  Flight& flight() { return flight_; }
  Host& host() { return host_; }

  // Every key event so far, with the frame it came in.
  const std::vector<TimelineEvent>& timeline() const { return timeline_; }
  // Everything so far, key events among the rest, in order: what timeline.txt and .json hold.
  const std::vector<TimelineEvent>& story() const { return story_; }
  // Adds what the cockpit cannot see for itself (a snapshot) to the story at this frame.
  void note(TimelineEvent::Kind kind, const std::string& gauge, const std::string& subject);
  // Called for each event as it joins the timeline.
  std::function<void(const TimelineEvent&)> on_event;

  // Whether this platform records the sound at all (Windows plays on the real device).
  static bool records_sound();
  static constexpr uint32_t kSoundRate = 22050;
  // Everything the sound device played since the cockpit began, mixed to 16-bit mono at
  // kSoundRate; false with the reason where there is no recording.
  bool sound(std::vector<int16_t>& samples, std::string& why) const;

  // The whole cockpit: each panel window's gauges at their places, windows one under another; in
  // the night view unlit elements are dimmed. where, if given, gets each drawn gauge's place.
  // Empty where a gauge cannot be drawn; the other form says why.
  Image render(bool night = false, std::vector<GaugeRect>* where = nullptr) const;
  bool render(Image& out, std::string& why, bool night = false,
              std::vector<GaugeRect>* where = nullptr) const;

  // Gauges that sit over each other and gauges outside their window, one line each.
  std::vector<std::string> placement_warnings() const;
  // The largest cockpit picture drawn (kept in memory at three bytes a pixel, and written at
  // twice the size for a snapshot).
  static constexpr int64_t kMaxPicturePixels = int64_t(32) << 20;

 private:
  void collect();
  void watch();  // the link's power, named variables, gauges killed, sounds started and stopped
  void find_sounds(PlacedGauge& p) const;

  Host& host_;
  int frame_rate_;
  int64_t frame_ = 0;
  uint64_t sound_ms_ = 0;     // the sound clock, in whole milliseconds of simulated time
  bool sound_clock_ = false;  // the sound device runs by this cockpit's clock
  Flight flight_;
  std::vector<std::string> gauge_dirs_;
  struct Window {
    std::string name;
    int width = 0, height = 0;  // 0: as large as its gauges need
  };
  std::vector<Window> windows_;
  std::vector<PlacedGauge> placed_;
  std::vector<TimelineEvent> timeline_;
  std::vector<TimelineEvent> story_;
  size_t seen_events_ = 0;
  std::optional<uint32_t> power_;              // the link's power word as last seen
  std::vector<double> variables_;              // the named variables' values as last seen, in their order
  std::map<uint32_t, TimelineEvent> playing_;  // sound start by buffer serial
};

}  // namespace host
