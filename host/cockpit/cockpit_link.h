#pragma once
// The cockpit link as people read it: the record in the named section the airliner modules
// share, read in one place and decoded.
#include <cstdint>
#include <optional>
#include <string>

#include "frame/cockpit_link.h"

namespace host {

// The record as it stands now, opened by name without creating it, copied and closed again;
// nothing if no holder has the section. unmappable (if given) tells a section that is there but
// cannot be mapped.
std::optional<frame::CockpitLink> read_cockpit_link(bool* unmappable = nullptr);

// The record line by line (power, the seven start flags, the three unit flags, the three
// requests, the six announcement slots and the files they name); "no cockpit link" if no holder
// has the section.
std::string describe_cockpit_link();

// The link's power word, if a holder has the section.
std::optional<uint32_t> cockpit_power();

// One line on whether the panels that follow the link are powered, and that the power overlay
// shows only in the night view.
std::string describe_power(bool night);

}  // namespace host
