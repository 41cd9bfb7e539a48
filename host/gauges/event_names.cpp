// Key events as scenarios and timelines name them, from the gauge facts registry.
#include <string>

#include "host/core/args.h"
#include "host/gauges/gauge_facts.h"

namespace host {

std::optional<uint32_t> event_id(std::string_view word) {
  // A nonzero number is the id itself; "0" or any other word is looked up among the EV_ names.
  if (const auto n = parse_u32(word); n && *n != 0) return n;
  for (const GaugeFacts& f : all_gauge_facts())
    for (const frame::KeyEventName& e : f.events)
      if (e.name && word == e.name) return e.id;
  return std::nullopt;
}

std::string event_label(uint32_t id) {
  const char* name = event_name(id);
  return name ? name : "";
}

std::string event_title(uint32_t id) {
  if (const char* name = event_name(id)) return name;
  const char* role = event_role(id);
  return role ? role : "-";
}

// The word is read as signed, so 4294967295 prints as -1.
std::string event_value_text(uint32_t value) { return std::to_string(int32_t(value)); }

}  // namespace host
