// PNG files decode to exactly the pixels the host drew, at every scale, whether the writer takes
// the palette form (the cockpit's few colours) or full colour, and match what stb's writer made
// of the same pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/cockpit/sim_model.h"
#include "host/core/image.h"
#include "host/scenario/builtin_files.h"
#include "host/scenario/runner.h"
#include "tests/support/link_support.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuseless-cast"  // GCC's own
#endif
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// The pixels stb_image reads from PNG bytes, as an image; empty if it cannot read them.
host::Image decoded(const std::vector<uint8_t>& png) {
  int w = 0, h = 0, n = 0;
  stbi_uc* p = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 3);
  if (!p) return {};
  host::Image img(w, h);
  for (size_t i = 0; i < img.pixels.size(); ++i)
    img.pixels[i] = host::Rgb{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  stbi_image_free(p);
  return img;
}

// The PNG stb's writer makes of a picture, the writer the host had before.
std::vector<uint8_t> stb_png(const host::Image& img) {
  std::vector<uint8_t> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  stbi_write_png_to_func(append, &png, img.width, img.height, 3, img.pixels.data(), img.width * 3);
  return png;
}

const uint8_t kPalette = 3, kTrueColour = 2;  // PNG colour types
uint8_t colour_type(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[25] : 0; }
// The colour type a picture is written with: the cross build's writer (stb's) has no palette form.
uint8_t written_as(uint8_t type) {
#if defined(_WIN32)
  return type == kPalette ? kTrueColour : type;
#else
  return type;
#endif
}

// The built-in approach's snapshots, as panelhost takes them. Its radio panel makes the cockpit
// link, which test programs take turns to hold.
host::Snapshots demo_snapshots() {
  linktest::LinkTurn turn;
  std::string error;
  std::optional<host::Scenario> s;
  for (const auto& [file, text] : host::builtin_files())
    if (file == host::kBuiltinScenario) s = host::parse_scenario(text, file, error);
  if (!s) return {};
  s->dir = "scenarios";
  host::RunOptions o;
  o.gauge_dirs = {GAUGES_DIR};
  o.echo_events = false;
  host::Host h(host::apply_key_event);
  host::Runner r(h, *s, o, host::builtin_files());
  r.run();
  return r.snapshots;
}

TEST(Png, TheDemosPicturesDecodeToTheirPixelsAsStbsWriterMadeThem) {
  const host::Snapshots shots = demo_snapshots();
  ASSERT_GE(shots.size(), 5u) << "the built-in approach took too few snapshots";
  for (const auto& [label, img] : shots)
    for (int factor : {1, 2}) {
      SCOPED_TRACE(label + " at scale " + std::to_string(factor));
      const host::Image want = host::scaled(img, factor);
      std::vector<uint8_t> png;
      ASSERT_TRUE(host::encode_png(img, png, factor));
      const host::Image got = decoded(png);
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.height, want.height);
      EXPECT_TRUE(got.pixels == want.pixels);
      EXPECT_TRUE(got.pixels == decoded(stb_png(want)).pixels);
      EXPECT_EQ(colour_type(png), written_as(kPalette)) << "a cockpit has fewer than 256 colours";
    }
}

TEST(Png, PicturesOfEveryKindRoundTrip) {
  // 256 colours still fit a palette, 257 do not; odd sizes and a single pixel; scale 3.
  auto ramp = [](int w, int h, int colours) {
    host::Image img(w, h);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
      const int c = int(i % size_t(colours));
      img.pixels[i] = host::Rgb{uint8_t(c), uint8_t(c * 7), uint8_t(255 - c / 2)};
    }
    return img;
  };
  struct Case {
    const char* what;
    host::Image img;
    int factor;
    uint8_t type;
  } cases[] = {
      {"one pixel", host::Image(1, 1, {1, 2, 3}), 1, kPalette},
      {"256 colours", ramp(31, 17, 256), 1, kPalette},
      {"257 colours", ramp(31, 17, 257), 1, kTrueColour},
      {"257 colours at scale 3", ramp(13, 29, 257), 3, kTrueColour},
      {"palette at scale 3", ramp(13, 29, 40), 3, kPalette},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> png;
    ASSERT_TRUE(host::encode_png(c.img, png, c.factor));
    EXPECT_TRUE(decoded(png).pixels == host::scaled(c.img, c.factor).pixels);
    EXPECT_EQ(colour_type(png), written_as(c.type));
  }
  std::vector<uint8_t> png;
  EXPECT_FALSE(host::encode_png(host::Image(), png));
}

}  // namespace
