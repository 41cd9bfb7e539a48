// The registry of what each gauge of this build reads and sends, from the gauges' layout headers.
#include "host/gauges/gauge_facts.h"

#include "autopilot/layout.h"
#include "gear/layout.h"
#include "host/core/module.h"
#include "hsi_switch/layout.h"
#include "light_switch/layout.h"
#include "navs/layout.h"

namespace host {
namespace {

// The sound files as the gauges spell them; the autopilot's player looks in the sound folder.
constexpr std::string_view kAutopilotSounds[] = {"sound\\-apdisco.wav", "sound\\LevelWarning.wav"};
static_assert(kAutopilotSounds[0].ends_with(autopilot::layout::kDisconnectSound) &&
              kAutopilotSounds[1].ends_with(autopilot::layout::kLevelOffSound));
constexpr std::string_view kHsiSounds[] = {hsi_switch::layout::kClickSoundPath};

// One line per gauge: the deliverable, its layout namespace, and what it opens and publishes.
#define HOST_FACTS(deliverable, ns) deliverable, ns::layout::kTokens, ns::layout::kEvents
constexpr GaugeFacts kFacts[] = {
    {HOST_FACTS("Tarvex.Autopilot-Q90", autopilot), kAutopilotSounds, false, true, nullptr},
    {HOST_FACTS("Tarvex.Navs-Q90", navs), {}, true, true, nullptr},
    {HOST_FACTS("j4gear", gear), {}, false, false, nullptr},
    {HOST_FACTS("Nordel_HSI_Switch", hsi_switch), kHsiSounds, false, false,
     hsi_switch::layout::kVariableName},
    {HOST_FACTS("Lumet.LightSwitch", light_switch), {}, false, false, nullptr},
};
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
