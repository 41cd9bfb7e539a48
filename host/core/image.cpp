// RGB images: module bitmaps decoded, pictures scaled and pasted, PNG files written.
#include "host/core/image.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/core/output_file.h"
#include "host/core/stb.h"
#if defined(HOST_PNG_SPNG)
#include <spng.h>
#endif

namespace host {
namespace {

// Little-endian reads. The top byte is widened first, so shifting it by 24 cannot overflow a
// signed int.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// Too short a block or a header size under 40 leaves the default DibInfo. A zero colour count at 8
// or fewer bits means a full palette, so 8 bits gives 1 << 8 = 256.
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
  // The checks run in order: the header fits, the format is 8-bit BI_RGB, the sides are in range,
  // the palette size is valid, the rows fit, and each index is in the palette. The first failure
  // sets why and returns an empty Image.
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
  // Rows are padded to 4 bytes: width 5 gives a stride of 8. So a 5 x 2 bitmap with a 40-byte
  // header and 256 colours needs 40 + 1024 + 16 = 1080 bytes.
  const size_t stride = (size_t(info.width) + 3) & ~size_t(3);
  if (header + palette_bytes + stride * info.height > size) {
    why = "is cut short: its rows need " + std::to_string(header + palette_bytes + stride * info.height) +
          " bytes, it has " + std::to_string(size);
    return {};
  }
  const uint8_t* palette = data + header;
  const uint8_t* rows = palette + palette_bytes;
  // A positive stored height means the rows run bottom up. Output row y is then read from stored
  // row height - 1 - y.
  const bool bottom_up = int32_t(u32(data + 8)) > 0;
  Image img(info.width, info.height);
  for (int y = 0; y < info.height; ++y) {
    const uint8_t* row = rows + stride * size_t(bottom_up ? info.height - 1 - y : y);
    for (int x = 0; x < info.width; ++x) {
      const uint8_t i = row[x];
      // The palette holds only colours_used entries, so a larger index would read past it into the
      // rows.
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

// Skips the 14-byte file header and decodes the DIB that follows. Without the "BM" signature the
// result is an empty Image.
Image decode_bmp_file(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') return {};
  return decode_dib(bytes.data() + 14, bytes.size() - 14);
}

// Nearest-neighbour enlargement: each source pixel becomes a factor x factor block. A factor of 1
// or less returns a copy.
Image scaled(const Image& img, int factor) {
  if (factor <= 1) return img;
  Image out(img.width * factor, img.height * factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = img.at(x / factor, y / factor);
  return out;
}

namespace {

#if defined(HOST_PNG_SPNG)
// The picture's colours as a palette and one index per pixel, when there are at most 256 of
// them (a cockpit has a few dozen): a third of the bytes to compress. False when there are more.
bool index_colours(const Image& img, std::vector<Rgb>& palette, std::vector<uint8_t>& index) {
  // Open addressing on the packed colour; 0 marks a free slot, so keys are colour + 1.
  constexpr size_t kSlots = 1024;
  // 1024 slots for at most 256 colours keep the table at most a quarter full, so linear probing
  // always reaches the key or a free slot.
  uint32_t keys[kSlots] = {};
  uint8_t values[kSlots] = {};
  palette.clear();
  index.resize(img.pixels.size());
  uint32_t last_key = 0;
  uint8_t last_index = 0;
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const Rgb p = img.pixels[i];
    // Adding 1 lets black, packed as 0, be told from an empty slot.
    const uint32_t key = (uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b) + 1;
    if (key != last_key) {  // runs of one colour are the common case
      // The 32-bit product wraps, and its top 10 bits (>> 22) index the 1024 slots. last_key
      // starts at 0, which no key equals, so the first pixel is always looked up.
      size_t slot = (key * 2654435761u) >> 22;
      while (keys[slot] != key && keys[slot] != 0) slot = (slot + 1) & (kSlots - 1);
      if (keys[slot] == 0) {
        // A 257th distinct colour ends indexing; the caller then writes a truecolour image.
        if (palette.size() == 256) return false;
        keys[slot] = key;
        values[slot] = uint8_t(palette.size());
        palette.push_back(p);
      }
      last_key = key;
      last_index = values[slot];
    }
    index[i] = last_index;
  }
  return true;
}

// PNG by libspng at speed: no filter (flat panel colours leave little for one to take away), zlib's
// fastest level, each row written `factor` times, a palette image when the colours allow one.
bool encode_png(const Image& img, int factor, std::vector<uint8_t>& png) {
  std::vector<Rgb> palette;
  std::vector<uint8_t> index;
  const bool indexed = index_colours(img, palette, index);
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  if (!ctx) return false;
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
  spng_ihdr ihdr{};
  ihdr.width = uint32_t(img.width * factor);
  ihdr.height = uint32_t(img.height * factor);
  ihdr.bit_depth = 8;
  ihdr.color_type = indexed ? SPNG_COLOR_TYPE_INDEXED : SPNG_COLOR_TYPE_TRUECOLOR;
  int err = spng_set_ihdr(ctx, &ihdr);
  if (!err && indexed) {
    spng_plte plte{};
    plte.n_entries = uint32_t(palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
      plte.entries[i] = spng_plte_entry{palette[i].r, palette[i].g, palette[i].b, 0};
    err = spng_set_plte(ctx, &plte);
  }
  if (!err)
    err = spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
  const size_t pixel_bytes = indexed ? 1 : 3;
  std::vector<uint8_t> row(size_t(ihdr.width) * pixel_bytes);
  for (int y = 0; y < img.height && !err; ++y) {
    const uint8_t* src = indexed
                             ? index.data() + size_t(y) * img.width
                             : reinterpret_cast<const uint8_t*>(img.pixels.data() + size_t(y) * img.width);
    const uint8_t* out = src;
    // Each pixel is repeated factor times into row, and the widened row is then sent factor times:
    // width 2 at factor 3 becomes 6 pixels, sent 3 times. At factor 1 the source row goes out as
    // it is.
    if (factor > 1) {
      uint8_t* d = row.data();
      for (int x = 0; x < img.width; ++x, src += pixel_bytes)
        for (int k = 0; k < factor; ++k, d += pixel_bytes) std::memcpy(d, src, pixel_bytes);
      out = row.data();
    }
    const size_t bytes = size_t(ihdr.width) * pixel_bytes;
    for (int k = 0; k < factor && !err; ++k) {
      err = spng_encode_row(ctx, out, bytes);
      // libspng answers the last row with SPNG_EOI, which marks the image complete, not a failure.
      if (err == SPNG_EOI) err = 0;
    }
  }
  size_t size = 0;
  // The buffer is requested only when every step succeeded. It belongs to the caller, so it is
  // copied out and released with free after the context is gone.
  void* buffer = err ? nullptr : spng_get_png_buffer(ctx, &size, &err);
  spng_ctx_free(ctx);
  if (!buffer) return false;
  png.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
  std::free(buffer);
  return true;
}
#else
// The cross build has no libspng of its own: stb's writer, on the picture scaled first.
bool encode_png(const Image& img, int factor, std::vector<uint8_t>& png) {
  // The picture is enlarged whole before writing, and each row is width * 3 bytes of packed RGB.
  const Image big = scaled(img, factor);
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  return stbi_write_png_to_func(append, &png, big.width, big.height, 3, big.pixels.data(), big.width * 3) !=
         0;
}
#endif

}  // namespace

bool write_png(const Image& img, const std::string& path) {
  std::string why;
  return write_png(img, path, why);
}

// png is cleared first, so a refusal or an encoder failure leaves it empty. An empty image or a
// factor below 1 is refused before any encoding.
bool encode_png(const Image& img, std::vector<uint8_t>& png, int factor) {
  static_assert(sizeof(Rgb) == 3);
  png.clear();
  if (img.width <= 0 || img.height <= 0 || factor < 1) return false;
  return encode_png(img, factor, png);
}

bool write_png(const Image& img, const std::string& path, std::string& why, int factor) {
  if (img.width <= 0 || img.height <= 0) {
    why = "nothing to write (an empty image)";
    return false;
  }
  std::vector<uint8_t> png;
  if (!encode_png(img, png, factor)) {
    why = "cannot encode the PNG";
    return false;
  }
  // Through a temporary file: a full disk leaves no partial PNG behind.
  return write_whole_file(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), why);
}

// Clips to dst: pixels that fall outside are skipped, so negative or oversized offsets are
// allowed.
void paste(Image& dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x)
      if (dst.contains(x0 + x, y0 + y)) dst.at(x0 + x, y0 + y) = src.at(x, y);
}

}  // namespace host
