// The picture of the whole cockpit: every panel window with its gauges at their places and sizes.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "host/cockpit/cockpit.h"
#include "host/core/module.h"

namespace host {
namespace {

// Background of each window's drawing area; kCockpitGround fills the space around and between
// windows.
const Rgb kPanelGrey{58, 62, 66};
const Rgb kCockpitGround{24, 26, 28};
// Vertical gap in pixels between stacked windows; none is added above the first.
constexpr int kWindowGap = 6;

// A gauge's drawn size: its own, or the given one (one side given keeps its proportions).
std::pair<int, int> drawn_size(const Image& img, int width, int height) {
  // A zero-width image, or a request with both sides zero, keeps the image's own size. Example: a
  // 200x100 image with width 150 and height 0 gets height lround(150*100/200) = 75.
  if (img.width == 0 || (width == 0 && height == 0)) return {img.width, img.height};
  if (height == 0) height = std::max(1, int(std::lround(double(width) * img.height / img.width)));
  if (width == 0) width = std::max(1, int(std::lround(double(height) * img.width / img.height)));
  return {width, height};
}

// The picture of a gauge at its drawn size.
Image resized(const Image& img, int width, int height) {
  std::tie(width, height) = drawn_size(img, width, height);
  // At the same size the input is returned as it is, with no sampling loop.
  if (width == img.width && height == img.height) return img;
  Image out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.at(x, y) = img.at(int(int64_t(x) * img.width / width), int(int64_t(y) * img.height / height));
  return out;
}

}  // namespace

// On failure the reason is dropped and an empty image is returned.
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
    // The box size comes from the top element's cached bitmap, scaled the same way render scales
    // it, so no gauge has to be drawn; without a bitmap the placed width and height are used as
    // they stand.
    const Image size =
        own ? resized(Image(own->width, own->height), p.width, p.height) : Image(p.width, p.height);
    boxes.push_back(Box{&p, p.x, p.y, p.x + size.width, p.y + size.height});
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i];
    const Window& w = windows_[a.p->window];
    // A window without size_mm (width 0) grows to fit its gauges, so only windows of a given size
    // are checked for overflow.
    if (w.width && (a.x0 < 0 || a.y0 < 0 || a.x1 > w.width || a.y1 > w.height))
      out.push_back(a.p->label + " at (" + std::to_string(a.x0) + ", " + std::to_string(a.y0) + ") size " +
                    std::to_string(a.x1 - a.x0) + "x" + std::to_string(a.y1 - a.y0) +
                    " reaches outside its window " + w.name + " (" + std::to_string(w.width) + "x" +
                    std::to_string(w.height) + "); the rest is cut");
    // Each pair is tested once (j < i). Gauges are pasted in placement order, so the later one, a,
    // is reported as drawn over b.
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
  // The gauges at their own sizes first: the picture's size is known, and checked against the
  // limit, before anything of that size is made.
  std::vector<Image> own;
  // Each window's extent is the furthest right and bottom edge of its gauges, in 64 bits so that
  // huge placements still compare correctly with the pixel limit.
  std::vector<std::pair<int64_t, int64_t>> sizes(windows_.size(), {0, 0});
  for (const PlacedGauge& p : placed_) {
    own.emplace_back();
    // The first gauge that fails to render ends the whole picture, with why set by the host.
    if (!host_.render(*p.gauge, night, own.back(), why)) return false;
    const auto [dw, dh] = drawn_size(own.back(), p.width, p.height);
    auto& [w, h] = sizes[p.window];
    w = std::max<int64_t>(w, p.x + int64_t(dw));
    h = std::max<int64_t>(h, p.y + int64_t(dh));
    // Rectangles are recorded in window coordinates here; the loop below adds each window's top.
    if (where && own.back().width)
      where->push_back(GaugeRect{&p, p.x, p.y, dw, dh, own.back().width, own.back().height});
  }
  // Width starts at 1, so a cockpit with no windows still yields a 1x1 picture.
  int64_t width = 1, height = 0;
  for (size_t i = 0; i < windows_.size(); ++i) {
    // A size_mm window takes its given size even if its gauges reach beyond it; they are cut
    // below.
    if (windows_[i].width) sizes[i] = {windows_[i].width, windows_[i].height};
    width = std::max(width, sizes[i].first);
    // Example: windows 100 and 80 high give 100 + 6 + 80 = 186.
    height += sizes[i].second + (i ? kWindowGap : 0);
  }
  height = std::max<int64_t>(height, 1);
  // Both factors are 64-bit, so the product is checked before any int conversion or allocation.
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
    if (where)
      for (GaugeRect& r : *where)
        if (r.placed->window == i) r.y += top;
    const int ww = int(sizes[i].first), wh = int(sizes[i].second);
    for (int y = 0; y < wh; ++y)
      for (int x = 0; x < ww; ++x)
        if (out.contains(x, top + y)) out.at(x, top + y) = kPanelGrey;
    for (size_t k = 0; k < placed_.size(); ++k) {
      const PlacedGauge& p = placed_[k];
      if (p.window != i) continue;
      // Clipped to its window, as the simulator draws a panel.
      const int room_w = ww - p.x, room_h = wh - p.y;
      // A gauge whose origin lies at or past its window's right or bottom edge is not drawn at
      // all.
      if (room_w <= 0 || room_h <= 0) continue;
      Image clip = resized(own[k], p.width, p.height);
      if (clip.width > room_w || clip.height > room_h) {
        // The cut keeps the gauge's top-left part, the size of the room left in the window.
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
