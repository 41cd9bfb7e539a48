// The picture of the whole cockpit: every panel window with its gauges at their places and sizes.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "host/cockpit/cockpit.h"

namespace host {
namespace {

const Rgb kPanelGrey{58, 62, 66};
const Rgb kCockpitGround{24, 26, 28};
constexpr int kWindowGap = 6;

// A gauge's drawn size: its own, or the given one (one side given keeps its proportions).
std::pair<int, int> drawn_size(const Image& img, int width, int height) {
  if (img.width == 0 || (width == 0 && height == 0)) return {img.width, img.height};
  if (height == 0) height = std::max(1, int(std::lround(double(width) * img.height / img.width)));
  if (width == 0) width = std::max(1, int(std::lround(double(height) * img.width / img.height)));
  return {width, height};
}

// The picture of a gauge at its drawn size.
Image resized(const Image& img, int width, int height) {
  std::tie(width, height) = drawn_size(img, width, height);
  if (width == img.width && height == img.height) return img;
  Image out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.at(x, y) = img.at(int(int64_t(x) * img.width / width), int(int64_t(y) * img.height / height));
  return out;
}

}  // namespace

Image Cockpit::render() const {
  Image out;
  std::string why;
  render(out, why);
  return out;
}

bool Cockpit::render(Image& out, std::string& why) const {
  // The gauges at their own sizes first: the picture's size is known, and checked against the
  // limit, before anything of that size is made.
  std::vector<Image> own;
  std::vector<std::pair<int64_t, int64_t>> sizes(windows_.size(), {0, 0});
  for (const PlacedGauge& p : placed_) {
    own.push_back(host_.render(*p.gauge));
    const auto [dw, dh] = drawn_size(own.back(), p.width, p.height);
    auto& [w, h] = sizes[p.window];
    w = std::max<int64_t>(w, p.x + int64_t(dw));
    h = std::max<int64_t>(h, p.y + int64_t(dh));
  }
  int64_t width = 1, height = 0;
  for (size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i].width) sizes[i] = {windows_[i].width, windows_[i].height};
    width = std::max(width, sizes[i].first);
    height += sizes[i].second + (i ? kWindowGap : 0);
  }
  height = std::max<int64_t>(height, 1);
  if (width * height > kMaxPicturePixels) {
    why = "the cockpit's picture would be " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels, more than the " + std::to_string(kMaxPicturePixels >> 20) +
          " Mpixels the host draws: make the panel's windows or gauges smaller";
    out = Image();
    return false;
  }
  out = Image(int(width), int(height), kCockpitGround);
  int top = 0;
  for (size_t i = 0; i < windows_.size(); ++i) {
    const int ww = int(sizes[i].first), wh = int(sizes[i].second);
    for (int y = 0; y < wh; ++y)
      for (int x = 0; x < ww; ++x)
        if (out.contains(x, top + y)) out.at(x, top + y) = kPanelGrey;
    for (size_t k = 0; k < placed_.size(); ++k) {
      const PlacedGauge& p = placed_[k];
      if (p.window != i) continue;
      // Clipped to its window, as the simulator draws a panel.
      const int room_w = ww - p.x, room_h = wh - p.y;
      if (room_w <= 0 || room_h <= 0) continue;
      Image clip = resized(own[k], p.width, p.height);
      if (clip.width > room_w || clip.height > room_h) {
        Image cut(std::min(clip.width, room_w), std::min(clip.height, room_h));
        for (int y = 0; y < cut.height; ++y)
          for (int x = 0; x < cut.width; ++x) cut.at(x, y) = clip.at(x, y);
        clip = std::move(cut);
      }
      paste(out, clip, p.x, top + p.y);
    }
    top += wh + kWindowGap;
  }
  return true;
}

}  // namespace host
