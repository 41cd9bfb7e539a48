// Reading the cockpit link and describing it for people.
#include "host/cockpit/cockpit_link.h"

#include "host/output/report.h"

#include <cstdio>
#include <cstring>

#include "frame/cockpit_link.h"
#include "platform/shared_section.h"

namespace host {
namespace {

// A slot is three bytes another process may have written anything into: it is read as bytes,
// never as a string that runs on until some zero.
void describe_slot(std::string& out, int slot, const char (&bytes)[3]) {
  // The prefix is looked up by slot, so slot has to be a valid index into kAnnouncementPrefixes;
  // describe_cockpit_link only passes 0 to kAnnouncementSlots - 1.
  const char* prefix = frame::kAnnouncementPrefixes[slot];
  appendf(out, "slot %d %s: ", slot, prefix);
  // A zero first byte means empty, whatever the other two bytes hold.
  if (bytes[0] == '\0') {
    out += "empty\n";
    return;
  }
  // Only this exact shape names a file: underscore, one decimal digit, zero byte. With prefix P
  // and bytes "_4\0" the line reads "_4 -> Sound\P4.wav".
  if (bytes[0] == '_' && bytes[1] >= '0' && bytes[1] <= '9' && bytes[2] == '\0') {
    appendf(out, "_%c -> Sound\\%s%c.wav\n", bytes[1], prefix, bytes[1]);
    return;
  }
  out += "not a file suffix:";
  // The double cast keeps bytes above 0x7F from being sign-extended, so each byte prints as
  // exactly two hex digits.
  for (char b : bytes) appendf(out, " %02X", static_cast<unsigned>(static_cast<unsigned char>(b)));
  out += "\n";
}

}  // namespace

std::optional<frame::CockpitLink> read_cockpit_link(bool* unmappable) {
  // Cleared first, so a caller never sees a value left over from an earlier call.
  if (unmappable) *unmappable = false;
  platform::SectionHandle section = platform::open_section_for_write(frame::kCockpitLinkName);
  // A null handle means no process holds the section; the function returns nothing and unmappable
  // stays false.
  if (!section) return std::nullopt;
  void* view = platform::map_whole_view_for_write(section, sizeof(frame::CockpitLink));
  std::optional<frame::CockpitLink> link;
  if (view) {
    link.emplace();
    // The record is copied out before unmapping, so the caller works on a snapshot while other
    // processes go on writing the section.
    std::memcpy(&*link, view, sizeof(frame::CockpitLink));
    platform::unmap_view(view);
  } else if (unmappable) {
    *unmappable = true;
  }
  // The handle is closed on both paths, whether or not the view could be mapped.
  platform::close_section(section);
  return link;
}

std::string describe_cockpit_link() {
  bool unmappable = false;
  const std::optional<frame::CockpitLink> read = read_cockpit_link(&unmappable);
  // The two "no link" texts tell "nobody holds the section" apart from "it exists but cannot be
  // mapped".
  if (!read) return unmappable ? "no cockpit link (the section cannot be mapped)\n" : "no cockpit link\n";
  const frame::CockpitLink& link = *read;
  std::string out;
  appendf(out, "cockpit link %s\n", frame::kCockpitLinkName);
  appendf(out, "power: %u\n", link.power);
  out += "start flags:";
  for (uint32_t f : link.start_flags) appendf(out, " %u", f);
  out += "\n";
  appendf(out, "unit flags: 130=%u 165=%u 200=%u\n", link.unit_flags[0], link.unit_flags[1],
          link.unit_flags[2]);
  appendf(out, "requests: VR=%u AR=%u FD=%u\n", link.vr_request, link.ar_request, link.fd_request);
  for (int s = 0; s < frame::kAnnouncementSlots; ++s) describe_slot(out, s, link.announcement_slots[s]);
  return out;
}

std::optional<uint32_t> cockpit_power() {
  const auto link = read_cockpit_link();
  if (!link) return std::nullopt;
  return link->power;
}

std::string describe_power(bool night) {
  std::string out;
  if (const auto power = cockpit_power())
    appendf(out, "panel power: %s (cockpit link power word %u)", *power ? "on" : "off", *power);
  else
    out += "panel power: no cockpit link (a panel that follows it stays unpowered)";
  // The power overlay text is added only when the night view is off.
  out += night ? "\n" : "; the power overlay shows only in the night view (--night)\n";
  return out;
}

}  // namespace host
