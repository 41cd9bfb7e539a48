#pragma once
// What each gauge of the panel reads and sends, for people: its tokens with their roles and its
// key events with their EV_ names, taken from each gauge's layout header. One registry, shared by
// `panelhost info`, the event printout and the scenario runner.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/layout.h"

namespace host {

struct GaugeFacts {
  const char* deliverable;  // the library's name without ".gau", e.g. "j4gear"
  std::span<const frame::TokenRole> tokens;
  std::span<const frame::KeyEventName> events;
  // The sound files it opens, relative to the simulator's folder ('/' between folders).
  std::span<const std::string_view> sounds = {};
  bool announcements = false;      // it looks for the cabin announcements, Sound/<prefix><digit>.wav
  bool uses_link = false;          // it reads or writes the cockpit link
  const char* variable = nullptr;  // the named variable it publishes
};

// Every gauge whose layout header is part of this build.
std::span<const GaugeFacts> all_gauge_facts();

// The facts of a deliverable, found by its name or by a module path ("build/gauges/j4gear.gau"),
// or nullptr if the build has none for it.
const GaugeFacts* facts_for(std::string_view deliverable_or_path);

// The EV_ name of a key event that some gauge gives one, else nullptr.
const char* event_name(uint32_t id);

// The role of a key event (what it does), else nullptr.
const char* event_role(uint32_t id);

// A key event as scenarios write it: a number, or an EV_ name from the gauges' layout tables.
std::optional<uint32_t> event_id(std::string_view word);
// The EV_ name of an event, or "" where the layout tables give none.
std::string event_label(uint32_t id);
// How people see an event: its EV_ name, else the description its gauge gives, else "-".
std::string event_title(uint32_t id);
// An event's value as every printout shows it: the 32-bit word as a signed number (the
// sequencer's targets are negative).
std::string event_value_text(uint32_t value);

}  // namespace host
