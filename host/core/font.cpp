// The TrueType faces the host draws text with, each read from disk once per process.
#include "host/core/font.h"

#include <fstream>
#include <iterator>

#include "host/system/system.h"

namespace host {
namespace {

TrueTypeFont load(const char* file) {
  TrueTypeFont f;
  std::ifstream in(std::string(system::font_folder()) + file, std::ios::binary);
  f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f.ok = !f.data.empty() &&
         stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0));
  return f;
}

}  // namespace

const TrueTypeFont& window_font() {
  static const TrueTypeFont f = load("LiberationMono-Regular.ttf");
  return f;
}

const TrueTypeFont& label_font() {
  static const TrueTypeFont f = load("LiberationSans-Bold.ttf");
  return f;
}

}  // namespace host
