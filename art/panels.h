// Registry of every bitmap artgen can draw. A panel is one source file, art/<folder>.cpp, with
// one drawing function per bitmap and a table of {id, width, height, draw} that <folder>_bitmaps()
// returns; the panels are the gauges of gauges.list, named by their folder.
#pragma once

#include <span>
#include <string_view>

#include "canvas.h"
#include "frame/layout.h"
#include "gauge_list.h"

namespace art {

using DrawFn = void (*)(Canvas&);

struct BitmapDef {
  int id;  // resource id the gauge loads it by
  int width;
  int height;
  DrawFn draw;
};

struct Panel {
  std::string_view name;
  std::span<const BitmapDef> bitmaps;
};

#define ART_PANEL_DECLARATION(folder, target, deliverable) std::span<const BitmapDef> folder##_bitmaps();
GAUGE_LIST(ART_PANEL_DECLARATION)
#undef ART_PANEL_DECLARATION

std::span<const Panel> all_panels();
const Panel* find_panel(std::string_view name);  // nullptr if unknown

// A box of a gauge's layout as a drawing rectangle.
constexpr Rect to_rect(frame::Box b) { return {b.x, b.y, b.width, b.height}; }

// A black canvas of the bitmap's size with its drawing applied.
Canvas render(const BitmapDef& def);

}  // namespace art
