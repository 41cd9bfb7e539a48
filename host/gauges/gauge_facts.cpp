// The registry of what each gauge of this build reads and sends, from the gauges' layout headers.
#include "host/gauges/gauge_facts.h"

#include "gauge_layouts.h"
#include "gauge_list.h"
#include "host/core/module.h"

namespace host {
namespace {

// Every gauge of gauges.list, from its layout header (its namespace is its folder's name).
#define HOST_FACTS(folder, target, deliverable) \
  GaugeFacts{deliverable, folder::layout::kTokens, folder::layout::kEvents},
constexpr GaugeFacts kFacts[] = {GAUGE_LIST(HOST_FACTS)};
#undef HOST_FACTS

const frame::KeyEventName* find_event(uint32_t id) {
  for (const GaugeFacts& f : all_gauge_facts())
    for (const frame::KeyEventName& e : f.events)
      if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

std::span<const GaugeFacts> all_gauge_facts() { return kFacts; }

const GaugeFacts* facts_for(std::string_view deliverable_or_path) {
  const std::string_view name = module_stem(deliverable_or_path);
  for (const GaugeFacts& f : all_gauge_facts())
    if (name == f.deliverable) return &f;
  return nullptr;
}

const char* event_name(uint32_t id) {
  // A gauge may list an event without a name while another names it: take the first name.
  for (const GaugeFacts& f : all_gauge_facts())
    for (const frame::KeyEventName& e : f.events)
      if (e.id == id && e.name) return e.name;
  return nullptr;
}

const char* event_role(uint32_t id) {
  const frame::KeyEventName* e = find_event(id);
  return e ? e->role : nullptr;
}

}  // namespace host
