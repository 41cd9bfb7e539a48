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
// With written > 0, that many snapshots were written as they were taken (write_snapshot) and
// snapshots holds the contact sheet's thumbnails of the first ones only.
bool write_results(const std::string& out_dir, const Cockpit& cockpit, const Snapshots& snapshots,
                   size_t written = 0);

// Writes snapshot number (from 1) into out_dir as it is taken, so that no run keeps its pictures
// in memory: twice the size where that stays within the cockpit's picture limit. False with the
// file and the reason in why.
bool write_snapshot(const std::string& out_dir, size_t number, const std::string& label, const Image& picture,
                    std::string& why);

}  // namespace host
