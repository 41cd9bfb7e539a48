#pragma once
// The contact sheet: every snapshot of a run on one picture.
#include <string>
#include <utility>
#include <vector>

#include "host/core/image.h"

namespace host {

// Pictures side by side in rows, each with its label under it, scaled down to fit.
Image contact_sheet(const std::vector<std::pair<std::string, Image>>& pictures, int columns = 3);

}  // namespace host
