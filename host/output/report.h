#pragma once
// Texts for people: a module's records, the key events sent.
#include <cstdio>
#include <string>

#include "host/cockpit/cockpit.h"
#include "host/core/host.h"

namespace host {

// printf-style formatting onto the end of out; the compiler checks the arguments.
void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// A module's records; elements numbered in drawing order, as scenarios address them.
std::string describe_gauge(const Gauge& g, const Host& h);
// The same as one JSON object (the shape is in the README).
std::string describe_gauge_json(const Gauge& g, const Host& h);
std::string describe_events(const Host& h);
// One line on a gauge put on the panel: its module file, and each sound it looks for, found or
// missing, with the path tried.
std::string describe_placed(const PlacedGauge& p);
// A text as a JSON string, quotes included.
std::string json_string(std::string_view s);
}  // namespace host
