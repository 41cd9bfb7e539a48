// The timeline: what happened in a run, one line per thing at its frame, as text and as JSON.
#include "host/output/timeline.h"

#include "host/gauges/gauge_facts.h"
#include "host/output/report.h"

namespace host {
namespace {

using Kind = TimelineEvent::Kind;

// The name a kind gets in the JSON's "kind" field; the switch names every enumerator, so "?" comes
// only from a value outside them, such as an integer cast to Kind.
const char* kind_name(Kind k) {
  switch (k) {
    case Kind::key_event: return "key_event";
    case Kind::power: return "power";
    case Kind::sound_start: return "sound_start";
    case Kind::sound_stop: return "sound_stop";
    case Kind::variable: return "variable";
    case Kind::loaded: return "loaded";
    case Kind::killed: return "killed";
    case Kind::snapshot: return "snapshot";
  }
  return "?";
}

// The same thing again: what folds into one line when it comes on consecutive frames.
bool same_event(const TimelineEvent& a, const TimelineEvent& b) {
  // Frame, seconds and height_ft are left out on purpose, so the same event on later frames still
  // counts as equal; a change in value, sender, subject or before/after ends a run.
  return a.kind == b.kind && a.id == b.id && a.value == b.value && a.gauge == b.gauge &&
         a.from_area == b.from_area && a.subject == b.subject && a.before == b.before && a.after == b.after;
}

// "%.10g" keeps up to ten significant digits and drops trailing zeros: 1.5 prints as "1.5",
// 0.1+0.2 as "0.3", 1e20 as "1e+20".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

}  // namespace

std::string timeline_line(const TimelineEvent& e) {
  std::string out;
  // The widths match the header's columns in timeline_text: frame in 6, time in 8 with two
  // decimals, height in 7 with none.
  appendf(out, "%6lld %8.2f %7.0f  ", (long long)e.frame, e.seconds, e.height_ft);
  switch (e.kind) {
    case Kind::key_event:
      // Title padded to 21 and value text to 11 so the id and value line up in columns; the
      // sender's name comes last, with " (mouse area)" when the event came from a mouse area.
      appendf(out, "%-21s %6u %11s  %s%s", event_title(e.id).c_str(), e.id, event_value_text(e.value).c_str(),
              e.gauge.c_str(), e.from_area ? " (mouse area)" : "");
      break;
    case Kind::power:
      // On or off follows whether after is nonzero; before and after are the link power word's old
      // and new values.
      appendf(out, "power %s (link power word %s -> %s)", e.after ? "on" : "off", number(e.before).c_str(),
              number(e.after).c_str());
      break;
    case Kind::sound_start:
      // For sound events, after holds seconds: the sound's length on start, the time it played on
      // stop.
      appendf(out, "sound started %s (%.2f s)  %s", e.subject.c_str(), e.after, e.gauge.c_str());
      break;
    case Kind::sound_stop:
      appendf(out, "sound stopped %s (played %.2f s)  %s", e.subject.c_str(), e.after, e.gauge.c_str());
      break;
    case Kind::variable:
      appendf(out, "variable %s %s -> %s  %s", e.subject.c_str(), number(e.before).c_str(),
              number(e.after).c_str(), e.gauge.c_str());
      break;
    case Kind::loaded: appendf(out, "loaded %s  %s", e.subject.c_str(), e.gauge.c_str()); break;
    case Kind::killed: appendf(out, "killed %s  %s", e.subject.c_str(), e.gauge.c_str()); break;
    case Kind::snapshot: appendf(out, "snapshot %s", e.subject.c_str()); break;
  }
  // Every line ends in exactly one newline; timeline_text depends on this to append the repeat
  // count.
  return out + "\n";
}

std::string timeline_text(const std::vector<TimelineEvent>& events) {
  std::string out = " frame     time  height  event                     id       value  sent by\n";
  for (size_t i = 0; i < events.size();) {
    // A run of the same event on consecutive frames: its first line and how often, to which frame.
    size_t j = i + 1;
    // A run needs frames exactly one apart: the same event at frames 10, 11, 12 and 14 gives one
    // line "x3 to frame 12", then a new line for frame 14; two equal events on one frame stay on
    // separate lines.
    while (j < events.size() && same_event(events[i], events[j]) &&
           events[j].frame == events[j - 1].frame + 1)
      ++j;
    std::string line = timeline_line(events[i]);
    if (j - i > 1) {
      // Drops the newline timeline_line ended with, so the count joins the same line.
      line.pop_back();
      appendf(line, "  x%d to frame %lld\n", int(j - i), (long long)events[j - 1].frame);
    }
    out += line;
    i = j;
  }
  return out;
}

std::string timeline_json(const std::vector<TimelineEvent>& events, int frame_rate) {
  std::string out;
  appendf(out, "{\"frame_rate\": %d, \"events\": [", frame_rate);
  for (size_t i = 0; i < events.size(); ++i) {
    const TimelineEvent& e = events[i];
    // Each event after the first starts with ",\n", so the array never has a trailing comma.
    appendf(out,
            "%s\n {\"frame\": %lld, \"time\": %.4f, \"height_ft\": %.1f, \"kind\": \"%s\", \"gauge\": %s",
            i ? "," : "", (long long)e.frame, e.seconds, e.height_ft, kind_name(e.kind),
            json_string(e.gauge).c_str());
    switch (e.kind) {
      case Kind::key_event: {
        // Events without a name get JSON null; the title is always written as a string.
        const char* name = event_name(e.id);
        appendf(out, ", \"id\": %u, \"name\": %s, \"title\": %s, \"value\": %s, \"from_area\": %s", e.id,
                name ? json_string(name).c_str() : "null", json_string(event_title(e.id)).c_str(),
                event_value_text(e.value).c_str(), e.from_area ? "true" : "false");
        break;
      }
      // Power and variable share the from/to shape, both written with number's ten digits.
      case Kind::power:
      case Kind::variable:
        appendf(out, ", \"subject\": %s, \"from\": %s, \"to\": %s", json_string(e.subject).c_str(),
                number(e.before).c_str(), number(e.after).c_str());
        break;
      case Kind::sound_start:
      case Kind::sound_stop:
        // Sound events name their sound as "file" and carry after as "seconds".
        appendf(out, ", \"file\": %s, \"seconds\": %.3f", json_string(e.subject).c_str(), e.after);
        break;
      case Kind::loaded:
      case Kind::killed:
      case Kind::snapshot: appendf(out, ", \"subject\": %s", json_string(e.subject).c_str()); break;
    }
    out += "}";
  }
  return out + "]}\n";
}

}  // namespace host
