#pragma once
// The timeline as text: what `run` echoes and timeline.txt holds.
#include <string>
#include <vector>

#include "host/cockpit/cockpit.h"

namespace host {

// One line per key event: frame, time, height, id, name, value, sender.
std::string timeline_text(const std::vector<TimelineEvent>& events);
std::string timeline_line(const TimelineEvent& e);

}  // namespace host
