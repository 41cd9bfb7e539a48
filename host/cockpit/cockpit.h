#pragma once
// The cockpit: several gauges in one process on one panel, one cockpit link and one mixed sound
// output, driven frame by frame at a simulated frame rate. The recording clock drives the flight
// model and the sound device, so a run gives the same frames, events and sound each time.
#include <cstdint>
#include <functional>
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

// A gauge on the cockpit panel.
struct PlacedGauge {
  std::string label;  // how scenarios name it: its alias, else the module file's stem
  std::string key;    // its gaugeNN key in a panel configuration, else ""
  size_t window = 0;  // the panel window it sits in
  int x = 0, y = 0;
  int width = 0, height = 0;  // drawn size; 0 is the gauge's own
  Gauge* gauge = nullptr;
};

// One key event as the timeline records it.
struct TimelineEvent {
  int64_t frame;
  double seconds;
  double height_ft;
  uint32_t id;
  uint32_t value;
  std::string gauge;
  bool from_area;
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

  // 64 bits: a long scenario counts past 2^31 frames.
  int64_t frame() const { return frame_; }
  int frame_rate() const { return frame_rate_; }
  double seconds() const { return double(frame_) / frame_rate_; }
  int frames_for(double seconds) const;
  Flight& flight() { return flight_; }
  Host& host() { return host_; }

  // Every key event so far, with the frame it came in.
  const std::vector<TimelineEvent>& timeline() const { return timeline_; }
  // Called for each event as it joins the timeline.
  std::function<void(const TimelineEvent&)> on_event;

  // Whether this platform records the sound at all (Windows plays on the real device).
  static bool records_sound();
  static constexpr uint32_t kSoundRate = 22050;
  // Everything the sound device played since the cockpit began, mixed to 16-bit mono at
  // kSoundRate; false with the reason where there is no recording.
  bool sound(std::vector<int16_t>& samples, std::string& why) const;

  // The whole cockpit: each panel window's gauges at their places, windows one under another.
  // Empty if it would be larger than kMaxPicturePixels.
  Image render() const;
  // The same, or false with the reason.
  bool render(Image& out, std::string& why) const;
  // The largest cockpit picture drawn (kept in memory at three bytes a pixel, and written at
  // twice the size for a snapshot).
  static constexpr int64_t kMaxPicturePixels = int64_t(32) << 20;

 private:
  void collect();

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
  size_t seen_events_ = 0;
};

}  // namespace host
