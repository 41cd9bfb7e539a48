// A run's results folder: every file under its name, the sound as a PCM WAV file at the
// cockpit's rate, and the writing ends at the first file that cannot be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/cockpit/cockpit.h"
#include "host/output/results.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads a whole file as bytes; a file that cannot be opened reads as empty.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads n bytes from offset at as a little-endian unsigned number, the order WAV header fields are
// stored in; bytes 01 00 with n 2 give 1.
uint32_t le(const std::string& b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return v;
}

// As the names checked below show, each label is lower-cased, every comma, space or slash becomes
// '_', and a two-digit place in order comes first: "Gear down, lights ON" is written as
// 01-gear_down__lights_on.png.
host::Snapshots two_pictures() {
  return {{"Gear down, lights ON", host::Image(8, 4, {10, 20, 30})}, {"A/T off", host::Image(8, 4)}};
}

TEST(Results, EveryFileUnderItsNameAndTheSoundAsMonoPcm) {
  testsupport::TempFolder out("results");
  host::Host h;
  host::Cockpit cockpit(h);
  cockpit.run(18);
  ASSERT_TRUE(host::write_results(out.dir().string(), cockpit, two_pictures()));

  // rfind with position 0 returns 0 only if the timeline begins with this header line.
  EXPECT_EQ(read_bytes(out.path("timeline.txt")).rfind(" frame     time  height  event", 0), 0u);
  // Bytes 1 to 3 of a PNG signature are the letters PNG.
  for (const char* png : {"01-gear_down__lights_on.png", "02-a_t_off.png", "contact-sheet.png"})
    EXPECT_EQ(read_bytes(out.path(png)).substr(1, 3), "PNG") << png;
  // Where the cockpit records no sound, no sound.wav is written at all.
  if (!host::Cockpit::records_sound()) {
    EXPECT_FALSE(fs::exists(out.path("sound.wav")));
    return;
  }
  const std::string wav = read_bytes(out.path("sound.wav"));
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its first 8 bytes; the data size counts everything after
  // the 44-byte header, so no other chunk may come between.
  EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(le(wav, 22, 2), 1u);  // mono
  EXPECT_EQ(le(wav, 24, 4), host::Cockpit::kSoundRate);
  EXPECT_EQ(le(wav, 34, 2), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le(wav, 40, 4), wav.size() - 44);
}

TEST(Results, WritingEndsAtTheFirstFileThatCannotBeWritten) {
  testsupport::TempFolder out("results");
  // A folder standing where the timeline goes makes that write fail, and neither a picture nor the
  // contact sheet may be written after it.
  fs::create_directory(out.path("timeline.txt"));  // a folder where the timeline goes
  host::Host h;
  host::Cockpit cockpit(h);
  EXPECT_FALSE(host::write_results(out.dir().string(), cockpit, two_pictures()));
  EXPECT_FALSE(fs::exists(out.path("01-gear_down__lights_on.png")));
  EXPECT_FALSE(fs::exists(out.path("contact-sheet.png")));
}

}  // namespace
