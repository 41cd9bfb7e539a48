/*
 * Builds the panel list once from GAUGE_LIST, one row per gauge folder naming its
 * <folder>_bitmaps() table; finds panels by name and renders bitmaps onto black canvases.
 */
#include "panels.h"

namespace art {

std::span<const Panel> all_panels() {
  static const Panel panels[] = {
#define ART_PANEL_ROW(folder, target, deliverable) {#folder, folder##_bitmaps()},
      GAUGE_LIST(ART_PANEL_ROW)
#undef ART_PANEL_ROW
  };
  return panels;
}

const Panel* find_panel(std::string_view name) {
  for (const Panel& p : all_panels())
    if (p.name == name) return &p;
  return nullptr;
}

Canvas render(const BitmapDef& def) {
  Canvas c(def.width, def.height, ink::black);
  def.draw(c);
  return c;
}

}  // namespace art
