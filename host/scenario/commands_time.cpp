// The commands that move time on: run, run until an event or a height, click.
#include <algorithm>
#include <cmath>

#include "host/core/config_text.h"
#include "host/scenario/commands.h"
#include "host/scenario/line_reader.h"
#include "host/scenario/runner.h"

namespace host {
namespace {

std::string str(std::string_view s) { return std::string(s); }

}  // namespace

// Accepts "run 18", "run 18 frames", "run 2 s" or "run 2s"; LineReader::duration reads everything
// from word 1 to the end of the line.
bool Run::parse(LineReader& r) {
  if (r.count() < 2) return r.fail("run wants frames ('run 18'), seconds ('run 2 s') or 'until EVENT'");
  return r.duration(1, length);
}

bool Run::run(Runner& r) const {
  // frames_in turns a duration in seconds into frames at the cockpit's frame rate; a duration in
  // frames is used as it stands.
  r.frames(r.frames_in(length));
  return true;
}

bool RunUntil::parse(LineReader& r) {
  if (r.count() < 3) return r.fail("run until wants an event or 'height FT'");
  return r.event(r.words()[2], event) && r.limit(3, limit);
}

// Passing is not sending the event at some point: the event must be sent after this command
// starts, and within the limit (60 s when no "within" is given).
bool RunUntil::run(Runner& r) const {
  const int frames = r.frames_in(limit);
  // The timeline only grows, so its size now marks where this command's events begin; an event
  // sent by an earlier step never satisfies this one.
  const size_t from = r.cockpit().timeline().size();
  for (int i = 0; i < frames; ++i) {
    r.frames(1);
    const auto& t = r.cockpit().timeline();
    // The timeline is checked after every frame, so the command stops on the first frame that
    // sends the event.
    if (std::any_of(t.begin() + long(from), t.end(), [&](const TimelineEvent& e) { return e.id == event; }))
      return true;
  }
  // Running out of frames is a failed expectation, not an error: the step returns true and the
  // scenario goes on.
  r.failed(event_text(event) + " was not sent within " + std::to_string(frames) + " frames (now frame " +
           std::to_string(r.cockpit().frame()) + ", height " +
           number_text(std::round(Flight::height_ft(r.host()))) + " ft)");
  return true;
}

bool RunUntilHeight::parse(LineReader& r) {
  if (r.count() < 4) return r.fail("run until height wants feet");
  // The words are "run until height FT [within ...]", so the feet are word 3 and the limit starts
  // at word 4.
  return r.number(r.words()[3], feet, "run until height: feet") && r.limit(4, limit);
}

bool RunUntilHeight::run(Runner& r) const {
  const int frames = r.frames_in(limit);
  for (int i = 0; i < frames; ++i) {
    // The height is checked before each frame, so an aircraft already below the mark costs no
    // frames; a height exactly at the mark does not count.
    if (Flight::height_ft(r.host()) < feet) return true;
    r.frames(1);
  }
  // The loop checks only before each frame, so this catches a crossing in the last frame. For
  // example, with a 60-frame limit there are 60 checks before frames and this one after frame 60.
  if (Flight::height_ft(r.host()) < feet) return true;
  r.failed(std::string("the aircraft was not below ") + number_text(feet) + " ft within " +
           std::to_string(frames) + " frames (height " +
           number_text(std::round(Flight::height_ft(r.host()))) + " ft)");
  return true;
}

bool Click::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() < 3 || w.size() > 4) return r.fail("click wants a gauge and a point: click NAME X,Y [xN]");
  gauge = str(w[1]);
  if (!r.point(w[2], x, y, "click")) return false;
  if (w.size() == 4) {
    // Only an 'x' followed by at least one character is a repeat count: "x5" gives 5, while "x"
    // alone or "5" is rejected below.
    const auto n = w[3].size() > 1 && w[3][0] == 'x' ? text::to_int(w[3].substr(1)) : std::nullopt;
    if (!n || *n < 1 || *n > 10000)
      return r.fail(std::string("click: repeats are written x1 to x10000, not '") + str(w[3]) + "'");
    count = *n;
  }
  return true;
}

bool Click::run(Runner& r) const {
  PlacedGauge* p = r.gauge(gauge);
  // A missing gauge that the panel was meant to load is a failed expectation, and the run goes on.
  // Any other missing gauge sets stopped through an error, and returning false ends the run.
  if (!p) return !r.stopped;
  for (int i = 0; i < count; ++i) {
    r.cockpit().click(*p, x, y);
    // A frame after each click lets the gauge handle each click before the next one comes.
    r.frames(1);
  }
  return true;
}

}  // namespace host
