/*
 * Checks the art library's audio helpers: encode_wav's 44-byte RIFF header and its samples, read
 * back with le; tone's length, pitch, level and ramps, found by counting sign changes; and chime's
 * note order, found by comparing windowed energy. Each cockpit sound definition is also checked
 * for its name, length, loudness and distinctness, and for quiet starts and ends. Every test
 * builds its own samples, so no state is shared between them.
 */
#include "wav.h"
#include "ink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using art_test::Bytes;
using art_test::le;

// The four bytes starting at at, as a string, for comparing RIFF chunk ids.
std::string tag(const Bytes& b, std::size_t at) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

TEST(Wav, HeaderAndSamplesRoundTrip) {
  const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 0x0a0d, 1234};
  const Bytes b = art::encode_wav(samples, 22050);
  // 44 header bytes plus two bytes per sample: 7 samples give 58 bytes.
  ASSERT_EQ(b.size(), 44u + 2 * samples.size());
  EXPECT_EQ(tag(b, 0), "RIFF");
  // The RIFF size leaves out the 8 bytes of the tag and size fields themselves.
  EXPECT_EQ(le(b, 4, 4), b.size() - 8);
  EXPECT_EQ(tag(b, 8), "WAVE");
  EXPECT_EQ(tag(b, 12), "fmt ");
  EXPECT_EQ(le(b, 16, 4), 16u);
  EXPECT_EQ(le(b, 20, 2), 1u);  // PCM
  EXPECT_EQ(le(b, 22, 2), 1u);  // mono
  EXPECT_EQ(le(b, 24, 4), 22050u);
  // 22050 samples × 1 channel × 2 bytes = 44100 bytes per second, and one 2-byte block per sample
  // frame.
  EXPECT_EQ(le(b, 28, 4), 44100u);
  EXPECT_EQ(le(b, 32, 2), 2u);
  EXPECT_EQ(le(b, 34, 2), 16u);
  EXPECT_EQ(tag(b, 36), "data");
  EXPECT_EQ(le(b, 40, 4), 2 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(static_cast<std::int16_t>(le(b, 44 + 2 * i, 2)), samples[i]) << i;
}

int sign_changes(const std::vector<std::int16_t>& s) {
  int n = 0;
  // Zero counts as non-negative. A sine of f Hz lasting d seconds changes sign about 2·f·d times.
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
  return n;
}

TEST(Wav, ToneHasItsPitchLengthAndLevel) {
  const std::vector<std::int16_t> t = art::tone(440.0, 0.5, 8000, 0.5);
  // 0.5 s at 8000 samples per second gives 4000 samples, and 2 × 440 × 0.5 = 440 sign changes,
  // give or take 3.
  ASSERT_EQ(t.size(), 4000u);
  EXPECT_NEAR(sign_changes(t), 2 * 440 * 0.5, 3);
  int peak = 0;
  for (std::int16_t s : t) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // A level of 0.5 of full scale peaks near 16384.
  EXPECT_NEAR(peak, 16384, 200);
  EXPECT_LT(std::abs(static_cast<int>(t.front())), 1000);  // ramped, no click
  EXPECT_LT(std::abs(static_cast<int>(t.back())), 1000);
}

TEST(Wav, ChimeNotesFollowEachOtherAndRingDown) {
  const art::Note notes[] = {{660.0, 0.4}, {550.0, 0.6}};
  const std::vector<std::int16_t> c = art::chime(notes, 8000, 0.8);
  // 0.4 s plus 0.6 s at 8000 per second fill the 8000 samples. The second note starts at sample
  // 3200, so the window 2800..3200 is the last 50 ms of the first note.
  ASSERT_EQ(c.size(), 8000u);
  auto energy = [&c](std::size_t from, std::size_t to) {
    double e = 0;
    for (std::size_t i = from; i < to; ++i) e += static_cast<double>(c[i]) * c[i];
    return e;
  };
  EXPECT_GT(energy(0, 400), 50 * energy(2800, 3200));      // first note rings down
  EXPECT_GT(energy(3200, 3600), 50 * energy(2800, 3200));  // second one is struck afresh
  EXPECT_GT(energy(3200, 3600), 50 * energy(7600, 8000));
  // The bound is 0.8 × 32767 ≈ 26214, plus 1 for rounding.
  for (std::int16_t s : c) EXPECT_LE(std::abs(static_cast<int>(s)), 0.8 * 32767 + 1);
}

}  // namespace

#include "sounds.h"

namespace {

TEST(CockpitSounds, AreDistinctAudiblePcmFilesUnderSound) {
  std::vector<std::vector<std::int16_t>> seen;
  for (const art::SoundDef& s : art::cockpit_sounds()) {
    EXPECT_EQ(s.name.find_first_of("/\\"), std::string_view::npos) << s.name << " is not a plain file name";
    EXPECT_EQ(s.name.substr(s.name.size() - 4), ".wav") << s.name;
    const std::vector<std::int16_t> samples = s.make();
    ASSERT_GT(samples.size(), size_t(art::kSoundRate) / 2) << s.name << " is too short to hear";
    int peak = 0;
    for (std::int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 8000) << s.name;
    // Each sound is compared with every one before it, so any two sounds with equal samples fail.
    for (const auto& other : seen) EXPECT_NE(samples, other) << s.name << " repeats another sound";
    seen.push_back(samples);
  }
}

}  // namespace

namespace {

// Nothing but the switch click clicks: each stand-in sound starts quietly (below 0.22 of full
// scale in its first millisecond, where the disconnect chime reached it at once) and ends quietly,
// and the disconnect chime's notes meet quietly (each used to start at full swing).
TEST(CockpitSounds, FadeInAndOutExceptTheSwitchClick) {
  const std::size_t ms = art::kSoundRate / 1000;
  auto peak = [](const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int most = 0;
    // The i < s.size() bound clips a window that runs past the end.
    for (std::size_t i = from; i < to && i < s.size(); ++i) most = std::max(most, std::abs(int(s[i])));
    return most;
  };
  for (const art::SoundDef& s : art::cockpit_sounds()) {
    if (s.name == "Nordel_HSI_Switch.wav") continue;  // a click by design
    SCOPED_TRACE(std::string(s.name));
    const std::vector<std::int16_t> samples = s.make();
    // The first millisecond must stay below 7208 (0.22 × 32767), and the last below 3276 (0.1 ×
    // 32767).
    EXPECT_LT(peak(samples, 0, ms), int(0.22 * 32767));
    EXPECT_LT(peak(samples, samples.size() - ms, samples.size()), int(0.1 * 32767));
    if (s.name == "-apdisco.wav")
      for (double seconds : {0.25, 0.5}) {
        const auto at = std::size_t(seconds * art::kSoundRate);
        EXPECT_LT(peak(samples, at - ms / 2, at + ms / 2), int(0.1 * 32767)) << "at " << seconds << " s";
      }
  }
}

}  // namespace
