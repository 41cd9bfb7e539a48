#pragma once
// The timeline: what `run` echoes, and what timeline.txt and timeline.json hold.
#include <string>
#include <vector>

#include "host/cockpit/cockpit.h"

namespace host {

// One line per event (frame, time, height, then the event); the same event on consecutive
// frames folds into one line with its count.
std::string timeline_text(const std::vector<TimelineEvent>& events);
std::string timeline_line(const TimelineEvent& e);
// Every event whole, as one JSON object (the shape is in the README).
std::string timeline_json(const std::vector<TimelineEvent>& events, int frame_rate);

}  // namespace host
