// The timeline as text: one line per key event with its frame, time, height and sender.
#include "host/output/timeline.h"

#include "host/gauges/gauge_facts.h"
#include "host/output/report.h"

namespace host {

std::string timeline_line(const TimelineEvent& e) {
  std::string out;
  const std::string name = event_label(e.id);
  appendf(out, "%6lld %8.2f %7.0f  %-21s %6u %11d  %s%s\n", (long long)e.frame, e.seconds, e.height_ft,
          name.empty() ? "-" : name.c_str(), e.id, int32_t(e.value), e.gauge.c_str(),
          e.from_area ? " (mouse area)" : "");
  return out;
}

std::string timeline_text(const std::vector<TimelineEvent>& events) {
  std::string out = " frame     time  height  event                     id       value  sent by\n";
  for (const TimelineEvent& e : events) out += timeline_line(e);
  return out;
}

}  // namespace host
