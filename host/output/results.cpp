// A run's results folder: the timeline, the snapshots, the contact sheet and the sound.
#include "host/output/results.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "art/wav.h"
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
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  f.close();
  if (!f) why = "the recording could not be written";
  return bool(f);
}

}  // namespace

bool write_results(const std::string& out_dir, const Cockpit& cockpit, const Snapshots& snapshots) {
  auto out = [&](const std::string& file) { return (fs::path(out_dir) / file).string(); };
  // The first file that cannot be written ends the writing, with one line.
  auto fail = [&](const std::string& file, const std::string& why = "") {
    std::fprintf(stderr, "panelhost: cannot write %s%s\n", file.c_str(),
                 why.empty() ? "" : (": " + why).c_str());
    return false;
  };
  for (const auto& [name, text] :
       {std::pair{"timeline.txt", timeline_text(cockpit.story())},
        std::pair{"timeline.json", timeline_json(cockpit.story(), cockpit.frame_rate())}}) {
    const std::string file = out(name);
    std::ofstream t(file, std::ios::binary);
    t << text;
    t.close();
    if (!t) return fail(file);
  }
  for (size_t i = 0; i < snapshots.size(); ++i) {
    char name[160];
    std::snprintf(name, sizeof name, "%02zu-%s.png", i + 1, file_label(snapshots[i].first).c_str());
    std::string why;
    // Twice the panel's size: the gauges' lettering is a few pixels high.
    if (!write_png(snapshots[i].second, out(name), why, 2)) return fail(out(name), why);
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
  std::printf("wrote %s: timeline.txt, timeline.json, %zu snapshots%s%s\n", out_dir.c_str(), snapshots.size(),
              snapshots.empty() ? "" : ", contact-sheet.png", sound ? ", sound.wav" : "");
  return true;
}

}  // namespace host
