#pragma once
// The contact sheet: every snapshot of a run on one picture.
#include <string>
#include <utility>
#include <vector>

#include "host/core/image.h"

namespace host {

// Pictures side by side in rows, each with its label under it, scaled down to fit.
// A picture as the contact sheet shows it: halved until it fits a cell.
Image thumbnail(const Image& picture);
// The most snapshots a contact sheet shows (the first ones): its size stays bounded.
inline constexpr size_t kContactSheetLimit = 48;
Image contact_sheet(const std::vector<std::pair<std::string, Image>>& pictures, int columns = 3);

}  // namespace host
