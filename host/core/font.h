#pragma once
// TrueType faces from Debian's Liberation fonts, each read from disk once per process.
#include <string>
#include <vector>

#include "host/core/image.h"

#include "host/core/stb.h"

namespace host {

struct TrueTypeFont {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;  // false where the font file is missing: text is then left out
};

// Liberation Mono, the metric twin of the windows' "Courier New".
const TrueTypeFont& window_font();
// Liberation Sans Bold, for labels on the contact sheet.
const TrueTypeFont& label_font();

// Light lettering in the label face drawn onto a picture, px high, from (x, y) down and right;
// without the font nothing is drawn, the picture still shows.
void draw_label(Image& dst, int x, int y, int px, const std::string& s);

}  // namespace host
