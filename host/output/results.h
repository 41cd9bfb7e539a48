#pragma once
// A run's results folder: timeline.txt, a PNG per snapshot, the contact sheet and sound.wav.
#include <string>
#include <utility>
#include <vector>

#include "host/cockpit/cockpit.h"

namespace host {

using Snapshots = std::vector<std::pair<std::string, Image>>;

// Writes the results of a cockpit run into out_dir (which exists) and says what it wrote. The
// first file that cannot be written ends the writing, with one line on standard error; false then.
bool write_results(const std::string& out_dir, const Cockpit& cockpit, const Snapshots& snapshots);

}  // namespace host
