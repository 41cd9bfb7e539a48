// The registry of what each gauge of this build reads and sends, from the gauges' layout headers.
#include "host/gauges/gauge_facts.h"

#include "gauge_layouts.h"
#include "gauge_list.h"
#include "host/core/module.h"

#include <iterator>
#include <string_view>

namespace host {
namespace {

// The sound files as the gauges spell them; the autopilot's player looks in the sound folder.
constexpr std::string_view kAutopilotSounds[] = {"sound\\-apdisco.wav", "sound\\LevelWarning.wav"};
static_assert(kAutopilotSounds[0].ends_with(autopilot::layout::kDisconnectSound) &&
              kAutopilotSounds[1].ends_with(autopilot::layout::kLevelOffSound));
constexpr std::string_view kHsiSounds[] = {hsi_switch::layout::kClickSoundPath};

// One line per gauge, in gauges.list's order: its layout namespace, and what it opens and
// publishes beyond its tokens and events.
#define HOST_FACTS(ns) ns::layout::kTokens, ns::layout::kEvents
constexpr GaugeFacts kFacts[] = {
    {"Tarvex.Autopilot-Q90", HOST_FACTS(autopilot), kAutopilotSounds, false, true, nullptr},
    {"j4gear", HOST_FACTS(gear), {}, false, false, nullptr},
    {"Nordel_HSI_Switch", HOST_FACTS(hsi_switch), kHsiSounds, false, false,
     hsi_switch::layout::kVariableName},
    {"Lumet.LightSwitch", HOST_FACTS(light_switch), {}, false, false, nullptr},
    {"Tarvex.Navs-Q90", HOST_FACTS(navs), {}, true, true, nullptr},
};
#undef HOST_FACTS

// The table holds every gauge of gauges.list, in its order: a gauge added there and not here
// stops the build.
#define HOST_DELIVERABLE(folder, target, deliverable) deliverable,
constexpr std::string_view kListed[] = {GAUGE_LIST(HOST_DELIVERABLE)};
#undef HOST_DELIVERABLE
constexpr bool matches_gauge_list() {
  if (std::size(kListed) != std::size(kFacts)) return false;
  for (size_t i = 0; i < std::size(kFacts); ++i)
    if (kListed[i] != kFacts[i].deliverable) return false;
  return true;
}
static_assert(matches_gauge_list(),
              "host/gauges/gauge_facts.cpp: one line per gauge of gauges.list, in its order");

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
