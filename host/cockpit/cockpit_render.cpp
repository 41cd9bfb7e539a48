// The picture of the whole cockpit: every panel window with its gauges at their places and sizes.
#include <algorithm>
#include <cmath>

#include "host/cockpit/cockpit.h"

namespace host {
namespace {

const Rgb kPanelGrey{58, 62, 66};
const Rgb kCockpitGround{24, 26, 28};
constexpr int kWindowGap = 6;

// The picture of a gauge at its drawn size.
Image resized(const Image& img, int width, int height) {
  if (img.width == 0 || (width == 0 && height == 0)) return img;
  if (height == 0) height = std::max(1, int(std::lround(double(width) * img.height / img.width)));
  if (width == 0) width = std::max(1, int(std::lround(double(height) * img.width / img.height)));
  if (width == img.width && height == img.height) return img;
  Image out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.at(x, y) = img.at(int(int64_t(x) * img.width / width), int(int64_t(y) * img.height / height));
  return out;
}

}  // namespace

Image Cockpit::render(bool night, std::vector<GaugeRect>* where) const {
  struct Drawn {
    const PlacedGauge* p;
    Image img;
  };
  std::vector<Drawn> drawn;
  std::vector<std::pair<int, int>> sizes(windows_.size(), {0, 0});
  for (const PlacedGauge& p : placed_) {
    const Image own = host_.render(*p.gauge, night);
    drawn.push_back(Drawn{&p, resized(own, p.width, p.height)});
    auto& [w, h] = sizes[p.window];
    w = std::max(w, p.x + drawn.back().img.width);
    h = std::max(h, p.y + drawn.back().img.height);
    if (where && own.width)
      where->push_back(
          GaugeRect{&p, p.x, p.y, drawn.back().img.width, drawn.back().img.height, own.width, own.height});
  }
  int width = 1, height = 0;
  for (size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i].width) sizes[i] = {windows_[i].width, windows_[i].height};
    width = std::max(width, sizes[i].first);
    height += sizes[i].second + (i ? kWindowGap : 0);
  }
  Image out(width, std::max(height, 1), kCockpitGround);
  int top = 0;
  for (size_t i = 0; i < windows_.size(); ++i) {
    if (where)
      for (GaugeRect& r : *where)
        if (r.placed->window == i) r.y += top;
    paste(out, Image(sizes[i].first, sizes[i].second, kPanelGrey), 0, top);
    for (const Drawn& d : drawn)
      if (d.p->window == i) {
        // Clipped to its window, as the simulator draws a panel.
        Image clip = d.img;
        const int room_w = sizes[i].first - d.p->x, room_h = sizes[i].second - d.p->y;
        if (room_w <= 0 || room_h <= 0) continue;
        if (clip.width > room_w || clip.height > room_h) {
          Image cut(std::min(clip.width, room_w), std::min(clip.height, room_h));
          for (int y = 0; y < cut.height; ++y)
            for (int x = 0; x < cut.width; ++x) cut.at(x, y) = clip.at(x, y);
          clip = cut;
        }
        paste(out, clip, d.p->x, top + d.p->y);
      }
    top += sizes[i].second + kWindowGap;
  }
  return out;
}

}  // namespace host
