// A run's results folder: the timeline, the snapshots, the contact sheet and the sound.
#include "host/output/results.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "art/wav.h"
#include "host/core/input_file.h"
#include "host/core/output_file.h"
#include "host/output/contact_sheet.h"
#include "host/output/timeline.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A snapshot's label as part of a file name: letters, digits and '-', lower case; the rest '_'.
std::string file_label(std::string_view label) {
  std::string out;
  for (char c : label)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? char(std::tolower(c)) : '_';
  return out;
}

// The mixed sound as a PCM WAV file, by the art tool's one WAV writer.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, std::string& why) {
  const std::vector<uint8_t> bytes = art::encode_wav(samples, int(Cockpit::kSoundRate));
  return write_whole_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          why);
}

std::string snapshot_name(size_t number, std::string_view label) {
  char name[160];
  std::snprintf(name, sizeof name, "%02zu-%s.png", number, file_label(label.substr(0, 120)).c_str());
  return name;
}

}  // namespace

bool write_snapshot(const std::string& out_dir, size_t number, const std::string& label, const Image& picture,
                    std::string& why) {
  const std::string file = (fs::path(out_dir) / snapshot_name(number, label)).string();
  // Twice the panel's size, where that stays bounded: the gauges' lettering is a few pixels high.
  const bool twice = int64_t(picture.width) * picture.height * 4 <= Cockpit::kMaxPicturePixels;
  if (write_png(picture, file, why, twice ? 2 : 1)) return true;
  why = file + ": " + why;
  return false;
}

bool write_results(const std::string& out_dir, const Cockpit& cockpit, const Snapshots& snapshots,
                   size_t written) {
  auto out = [&](const std::string& file) { return (fs::path(out_dir) / file).string(); };
  // The first file that cannot be written ends the writing, with one line.
  auto fail = [&](const std::string& file, const std::string& why = "") {
    std::fprintf(stderr, "panelhost: cannot write %s%s\n", printable(file).c_str(),
                 why.empty() ? "" : (": " + why).c_str());
    return false;
  };
  for (const auto& [name, text] :
       {std::pair{"timeline.txt", timeline_text(cockpit.story())},
        std::pair{"timeline.json", timeline_json(cockpit.story(), cockpit.frame_rate())}}) {
    const std::string file = out(name);
    std::string why;
    if (!write_whole_file(file, text, why)) return fail(file, why);
  }
  for (size_t i = 0; written == 0 && i < snapshots.size(); ++i) {
    std::string why;
    if (!write_snapshot(out_dir, i + 1, snapshots[i].first, snapshots[i].second, why)) return fail(why);
  }
  if (!snapshots.empty()) {
    // Each caption gives the moment: the time and height at which its snapshot was taken.
    Snapshots captioned = snapshots;
    size_t n = 0;
    for (const TimelineEvent& e : cockpit.story())
      if (e.kind == TimelineEvent::Kind::snapshot && n < captioned.size()) {
        char when[64];
        std::snprintf(when, sizeof when, "  (%.1f s, %.0f ft)", e.seconds, e.height_ft);
        captioned[n++].first += when;
      }
    std::string why;
    if (!write_png(contact_sheet(captioned), out("contact-sheet.png"), why))
      return fail(out("contact-sheet.png"), why);
  }
  const bool sound = Cockpit::records_sound();
  if (sound) {
    std::vector<int16_t> samples;
    std::string why;
    if (!cockpit.sound(samples, why) || !write_wav(out("sound.wav"), samples, why))
      return fail(out("sound.wav"), why);
  }
  if (!sound)
    std::printf("no sound.wav: the Windows build plays on the real sound device and keeps no recording\n");
  std::printf("wrote %s: timeline.txt, timeline.json, %zu snapshots%s%s\n", out_dir.c_str(),
              written ? written : snapshots.size(), snapshots.empty() ? "" : ", contact-sheet.png",
              sound ? ", sound.wav" : "");
  return true;
}

}  // namespace host
