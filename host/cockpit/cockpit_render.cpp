// The picture of the whole cockpit: every panel window with its gauges at their places and sizes.
#include <algorithm>
#include <cmath>

#include "host/cockpit/cockpit.h"
#include "host/core/module.h"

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
  Image out;
  std::string why;
  return render(out, why, night, where) ? out : Image{};
}

std::vector<std::string> Cockpit::placement_warnings() const {
  struct Box {
    const PlacedGauge* p;
    int x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (const PlacedGauge& p : placed_) {
    const frame::ElementHeader* top = p.gauge->top();
    const Image* own = top ? p.gauge->module().cached_bitmap(top->bitmap_id) : nullptr;
    const Image size =
        own ? resized(Image(own->width, own->height), p.width, p.height) : Image(p.width, p.height);
    boxes.push_back(Box{&p, p.x, p.y, p.x + size.width, p.y + size.height});
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    const Window& w = windows_[a.p->window];
    if (w.width && (a.x0 < 0 || a.y0 < 0 || a.x1 > w.width || a.y1 > w.height))
      out.push_back(a.p->label + " at (" + std::to_string(a.x0) + ", " + std::to_string(a.y0) + ") size " +
                    std::to_string(a.x1 - a.x0) + "x" + std::to_string(a.y1 - a.y0) +
                    " reaches outside its window " + w.name + " (" + std::to_string(w.width) + "x" +
                    std::to_string(w.height) + "); the rest is cut");
    for (size_t j = 0; j < i; ++j) {
      const Box& b = boxes[j];
      if (b.p->window == a.p->window && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
        out.push_back(a.p->label + " and " + b.p->label + " overlap in window " + w.name + " (" + a.p->label +
                      " is drawn over " + b.p->label + ")");
    }
  }
  return out;
}

bool Cockpit::render(Image& out, std::string& why, bool night, std::vector<GaugeRect>* where) const {
  struct Drawn {
    const PlacedGauge* p;
    Image img;
  };
  std::vector<Drawn> drawn;
  std::vector<std::pair<int, int>> sizes(windows_.size(), {0, 0});
  for (const PlacedGauge& p : placed_) {
    Image own;
    if (!host_.render(*p.gauge, night, own, why)) return false;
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
  out = Image(width, std::max(height, 1), kCockpitGround);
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
  return true;
}

}  // namespace host
