// The contact sheet: snapshots side by side in rows, each labelled, scaled down to fit.
#include "host/output/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "host/core/font.h"

namespace host {
namespace {

// Sheet background, showing in the padding and in any cell that a smaller thumbnail leaves partly
// empty.
const Rgb kSheetGround{24, 26, 28};

// Halved by averaging 2 x 2 blocks, which keeps thin lettering readable.
Image halved(const Image& img) {
  // With an odd width or height the last column or row of img is not read. A side of 1 stays 1.
  // Because (2x, 2y) always lies inside img, n below is at least 1.
  Image out(std::max(1, img.width / 2), std::max(1, img.height / 2));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          if (img.contains(2 * x + dx, 2 * y + dy)) {
            const Rgb p = img.at(2 * x + dx, 2 * y + dy);
            r += p.r, g += p.g, b += p.b, ++n;
          }
      out.at(x, y) = Rgb{uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)};
    }
  return out;
}

}  // namespace

Image thumbnail(const Image& picture) {
  constexpr int kMaxThumb = 700;
  Image t = picture;
  while (t.width > kMaxThumb) t = halved(t);
  return t;
}

Image contact_sheet(const std::vector<std::pair<std::string, Image>>& all, int columns) {
  if (all.empty() || columns < 1) return {};
  const std::vector<std::pair<std::string, Image>> pictures(
      all.begin(), all.begin() + long(std::min(all.size(), kContactSheetLimit)));
  constexpr int kPad = 10, kLabel = 22;
  std::vector<Image> thumbs;
  int cell_w = 0, cell_h = 0;
  for (const auto& [label, img] : pictures) {
    Image t = thumbnail(img);
    // Every cell is as large as the largest thumbnail, so each thumbnail fits its cell.
    cell_w = std::max(cell_w, t.width);
    cell_h = std::max(cell_h, t.height);
    thumbs.push_back(std::move(t));
  }
  // With 2 pictures and 3 columns, the sheet is 2 cells wide and not 3.
  columns = std::min<int>(columns, int(pictures.size()));
  // Rows are rounded up: 7 pictures in 3 columns take 3 rows.
  const int rows = (int(pictures.size()) + columns - 1) / columns;
  Image sheet(kPad + columns * (cell_w + kPad), kPad + rows * (cell_h + kLabel + kPad), kSheetGround);
  for (size_t i = 0; i < thumbs.size(); ++i) {
    const int x = kPad + int(i % columns) * (cell_w + kPad),
              y = kPad + int(i / columns) * (cell_h + kLabel + kPad);
    paste(sheet, thumbs[i], x, y);
    // The label sits 4 pixels below the cell and is numbered from 1 in the order given.
    draw_label(sheet, x, y + cell_h + 4, 15, std::to_string(i + 1) + "  " + pictures[i].first);
  }
  return sheet;
}

}  // namespace host
