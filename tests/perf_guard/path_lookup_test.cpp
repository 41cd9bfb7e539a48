// The case-blind path lookup compares a word made of each name's length and folded first and last
// eight bytes before it compares letters, and keeps the last folder's text to skip the map. A
// table of spellings that must and must not find each file: letters against their neighbours in
// the character set ('@' and '[' beside 'A' and 'Z', '`' and '{' beside 'a' and 'z'), bytes over
// 0x7F, names shorter than a word, and names that differ only where the word does not look.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "platform/posix/paths.h"
#include "tests/support/temp_folder.h"

namespace {

std::string lookup(const char* path) {
  char out[512];
  return platform::posix::resolve_path(path, out, sizeof out) ? std::string(out) : "";
}

// The folder's change time a minute back, so that its listing is kept between lookups.
void age(const std::string& folder) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST(PathLookup, SpellingsFindTheirFileAndNoOther) {
  testsupport::CurrentFolder here("lookup_table");
  const char* const files[] = {"Sound/CD_Music_3.wav",    "Sound/a.WAV",
                               "Sound/[x]@.wav",          "Sound/CD_BoardingDone_3.wav",
                               "Sound/Stra\303\237e.wav", "Sound/Ab"};
  for (const char* f : files) here.touch(f);
  age(here.path("Sound"));
  struct Row {
    const char* asked;
    const char* found;  // "" for none
  };
  const Row rows[] = {
      {"Sound\\CD_Music_3.wav", "Sound/CD_Music_3.wav"},
      {"sound\\cd_music_3.WAV", "Sound/CD_Music_3.wav"},
      {"SOUND/CD_MUSIC_3.WAV", "Sound/CD_Music_3.wav"},
      {"Sound\\CD_Music_4.wav", ""},
      {"Sound\\CD_Music_3.wa", ""},
      {"Sound\\CD_Music_3.wavx", ""},
      {"Sound\\A.wav", "Sound/a.WAV"},
      {"Sound\\a.wa", ""},
      {"Sound\\{X}@.wav", ""},  // '{' is not '[' in another case
      {"Sound\\[X]@.WAV", "Sound/[x]@.wav"},
      {"Sound\\[x]`.wav", ""},  // '`' is not '@' in another case
      {"Sound\\cd_boardingdone_3.wav", "Sound/CD_BoardingDone_3.wav"},
      {"Sound\\CD_BoardingXone_3.wav", ""},  // differs only between the first and last eight
      {"Sound\\CD_BoardingDonf_3.wav", ""},
      {"Sound\\STRA\303\237E.WAV", "Sound/Stra\303\237e.wav"},
      {"Sound\\Stra\303\277e.wav", ""},  // bytes over 0x7F are compared as they are
      {"Sound\\Stra\343\237e.wav", ""},
      {"Sound\\ab", "Sound/Ab"},
      {"Sound\\aB", "Sound/Ab"},
      {"Sound\\A", ""},
  };
  // Twice, the second time with the listing kept from the first.
  for (int pass = 0; pass < 2; ++pass)
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "pass " << pass << ": " << r.asked);
      EXPECT_EQ(lookup(r.asked), r.found);
    }
}

// Two files whose names differ only in case: the exact spelling finds its own, any other spelling
// one of the two.
TEST(PathLookup, AnExactNameWinsOverTheSameNameInAnotherCase) {
  testsupport::CurrentFolder here("lookup_exact");
  here.touch("Sound/Tone.wav");
  here.touch("Sound/TONE.wav");
  age(here.path("Sound"));
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(lookup("Sound\\Tone.wav"), "Sound/Tone.wav");
    EXPECT_EQ(lookup("Sound\\TONE.wav"), "Sound/TONE.wav");
    const std::string other = lookup("Sound\\tone.WAV");
    EXPECT_TRUE(other == "Sound/Tone.wav" || other == "Sound/TONE.wav") << other;
  }
}

// The last folder is remembered by its text as spelt; lookups that alternate between folders, or
// spell one folder two ways, each get their own folder's answer, and a folder removed between
// two lookups is seen to be gone.
TEST(PathLookup, TheRememberedFolderNeverAnswersForAnother) {
  testsupport::CurrentFolder here("lookup_last");
  here.touch("One/x.wav");
  here.touch("Two/y.wav");
  age(here.path("One"));
  age(here.path("Two"));
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(lookup("one\\X.wav"), "One/x.wav");
    EXPECT_EQ(lookup("two\\X.wav"), "");
    EXPECT_EQ(lookup("two\\Y.wav"), "Two/y.wav");
    EXPECT_EQ(lookup("one/Y.wav"), "");
    EXPECT_EQ(lookup("ONE/x.WAV"), "One/x.wav");
  }
  std::filesystem::remove_all(here.path("One"));
  EXPECT_EQ(lookup("ONE/x.WAV"), "");
  EXPECT_EQ(lookup("two\\Y.wav"), "Two/y.wav");
  here.touch("one/x.wav");
  EXPECT_EQ(lookup("ONE/x.WAV"), "one/x.wav");
}

}  // namespace
#endif
