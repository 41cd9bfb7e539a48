// RGB images: module bitmaps decoded, pictures scaled and pasted, PNG files written.
#include "host/core/image.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/core/output_file.h"
#include "host/core/stb.h"

namespace host {
namespace {

uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

DibInfo dib_info(const uint8_t* data, size_t size) {
  DibInfo info;
  if (size < 40 || u32(data) < 40) return info;
  info.width = int(u32(data + 4));
  // Widened before the sign is taken off: a height of INT_MIN has no int negation.
  const int64_t h = int32_t(u32(data + 8));
  info.height = int(std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
  info.bits = u16(data + 14);
  info.colours_used = int(u32(data + 32));
  if (info.colours_used == 0 && info.bits <= 8) info.colours_used = 1 << info.bits;
  return info;
}

Image decode_dib(const uint8_t* data, size_t size) {
  std::string why;
  return decode_dib(data, size, why);
}

Image decode_dib(const uint8_t* data, size_t size, std::string& why) {
  if (size < 40 || u32(data) < 40 || u32(data) > size) {
    why = "is damaged: its bitmap header is cut short";
    return {};
  }
  const DibInfo info = dib_info(data, size);
  if (info.bits != 8 || u32(data + 16) != 0 /* BI_RGB */) {
    why = "is not an uncompressed 8-bit bitmap (" + std::to_string(info.bits) + " bits per pixel)";
    return {};
  }
  if (info.width <= 0 || info.height <= 0 || info.width > kMaxBitmapSide || info.height > kMaxBitmapSide) {
    why = "is damaged: its size " + std::to_string(info.width) + " x " + std::to_string(info.height) +
          " is not from 1 to " + std::to_string(kMaxBitmapSide) + " pixels a side";
    return {};
  }
  if (info.colours_used < 0 || info.colours_used > 256) {
    why = "is damaged: its palette has " + std::to_string(info.colours_used) + " colours (at most 256)";
    return {};
  }
  const size_t header = u32(data);
  const size_t palette_bytes = size_t(info.colours_used) * 4;
  const size_t stride = (size_t(info.width) + 3) & ~size_t(3);
  if (header + palette_bytes + stride * info.height > size) {
    why = "is cut short: its rows need " + std::to_string(header + palette_bytes + stride * info.height) +
          " bytes, it has " + std::to_string(size);
    return {};
  }
  const uint8_t* palette = data + header;
  const uint8_t* rows = palette + palette_bytes;
  const bool bottom_up = int32_t(u32(data + 8)) > 0;
  Image img(info.width, info.height);
  for (int y = 0; y < info.height; ++y) {
    const uint8_t* row = rows + stride * size_t(bottom_up ? info.height - 1 - y : y);
    for (int x = 0; x < info.width; ++x) {
      const uint8_t i = row[x];
      if (i >= info.colours_used) {
        why = "is damaged: pixel " + std::to_string(x) + "," + std::to_string(y) + " uses colour " +
              std::to_string(i) + " of a palette of " + std::to_string(info.colours_used);
        return {};
      }
      const uint8_t* q = palette + 4 * i;  // RGBQUAD: blue, green, red, reserved
      img.at(x, y) = Rgb{q[2], q[1], q[0]};
    }
  }
  return img;
}

Image decode_bmp_file(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') return {};
  return decode_dib(bytes.data() + 14, bytes.size() - 14);
}

Image scaled(const Image& img, int factor) {
  if (factor <= 1) return img;
  Image out(img.width * factor, img.height * factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = img.at(x / factor, y / factor);
  return out;
}

bool write_png(const Image& img, const std::string& path) {
  std::string why;
  return write_png(img, path, why);
}

bool write_png(const Image& img, const std::string& path, std::string& why) {
  if (img.width <= 0 || img.height <= 0) {
    why = "nothing to write (an empty image)";
    return false;
  }
  static_assert(sizeof(Rgb) == 3);
  std::vector<unsigned char> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &png, img.width, img.height, 3, img.pixels.data(), img.width * 3)) {
    why = "cannot encode the PNG";
    return false;
  }
  // Through a temporary file: a full disk leaves no partial PNG behind.
  return write_whole_file(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), why);
}

void paste(Image& dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x)
      if (dst.contains(x0 + x, y0 + y)) dst.at(x0 + x, y0 + y) = src.at(x, y);
}

}  // namespace host
