// The TrueType faces the host draws text with, each read from disk once per process.
#include "host/core/font.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "host/system/system.h"

namespace host {
namespace {

// Reads the whole file into data and marks the face usable only when bytes were read and
// stb_truetype accepts face 0 of them; a missing file leaves the stream failed and data empty, so
// ok stays false.
TrueTypeFont load(const char* file) {
  TrueTypeFont f;
  std::ifstream in(std::string(system::font_folder()) + file, std::ios::binary);
  f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f.ok = !f.data.empty() &&
         stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0));
  return f;
}

}  // namespace

// A function-local static: the file is read on the first call only, and later calls return the
// same face.
const TrueTypeFont& window_font() {
  static const TrueTypeFont f = load("LiberationMono-Regular.ttf");
  return f;
}

const TrueTypeFont& label_font() {
  static const TrueTypeFont f = load("LiberationSans-Bold.ttf");
  return f;
}

void draw_label(Image& dst, int x0, int y0, int px, const std::string& s) {
  const TrueTypeFont& font = label_font();
  if (!font.ok) return;
  // The scale maps the font's units to a glyph px pixels tall, and the baseline sits the scaled
  // ascent below y0, so (x0, y0) is the top left of the lettering.
  const float scale = stbtt_ScaleForPixelHeight(&font.info, float(px));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  float pen = float(x0);
  const int baseline = y0 + int(std::lround(ascent * scale));
  // Each byte is taken as a codepoint. The pen stays a float so fractional advances add up instead
  // of being cut at every glyph.
  for (unsigned char ch : s) {
    int advance = 0, lsb = 0, bw = 0, bh = 0, xo = 0, yo = 0;
    stbtt_GetCodepointHMetrics(&font.info, ch, &advance, &lsb);
    unsigned char* glyph = stbtt_GetCodepointBitmap(&font.info, scale, scale, ch, &bw, &bh, &xo, &yo);
    for (int gy = 0; gy < bh; ++gy)
      for (int gx = 0; gx < bw; ++gx) {
        const int x = int(pen) + xo + gx, y = baseline + yo + gy;
        const int a = glyph[gy * bw + gx];
        if (!a || !dst.contains(x, y)) continue;
        Rgb& p = dst.at(x, y);
        // Blends by the glyph's coverage a: at a = 255 the pixel becomes the light colour; at a =
        // 128 over black, red gives (0 * 127 + 235 * 128) / 255 = 117.
        auto m = [a](uint8_t under, uint8_t over) { return uint8_t((under * (255 - a) + over * a) / 255); };
        p = Rgb{m(p.r, 235), m(p.g, 235), m(p.b, 220)};
      }
    stbtt_FreeBitmap(glyph, nullptr);
    pen += float(advance) * scale;
  }
}

}  // namespace host
