// Texts for people: a module's records (panelhost info) and the key events a run sent.
#include "host/output/report.h"

#include <cstdarg>
#include <cstdio>

#include "host/gauges/gauge_facts.h"

namespace host {

// Formats into a 512-byte buffer and appends it. vsnprintf cuts any longer text to 511 characters.
void appendf(std::string& out, const char* fmt, ...) {
  char line[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  out += line;
}
namespace {

// Element type codes other than the three named ones read "unknown".
const char* type_name(uint32_t t) {
  switch (t) {
    case frame::kStaticImage: return "static image";
    case frame::kIcon: return "icon";
    case frame::kStringWindow: return "text window";
  }
  return "unknown";
}

// Cursor codes by their use in the mouse lists.
const char* cursor_name(int32_t c) {
  switch (c) {
    case frame::kCursorNone: return "none";
    case frame::kCursorUp: return "step up";
    case frame::kCursorDown: return "step down";
    case frame::kCursorHand: return "push";
  }
  return "unknown";
}

// Writes the id in decimal and hex, then its name if event_name knows one: for example "5 (0x5)"
// followed by the name.
void describe_event_id(std::string& out, uint32_t id) {
  appendf(out, "%u (0x%X)", id, id);
  if (const char* name = event_name(id)) appendf(out, " %s", name);
}

}  // namespace

// Writes a header line, then one line per element, then one per child mouse area. After those come
// the token and event rows of the gauge's facts, if facts_for knows its path, and then the named
// variables the host holds under this gauge's name.
std::string describe_gauge(const Gauge& g, const Host& host) {
  std::string out;
  const frame::GaugeHeader* h = g.header();
  appendf(out, "gauge \"%s\": version %u, horizontal size %u\n", g.name().c_str(), h->version,
          h->horizontal_size);
  int index = 0;
  for (const frame::ElementHeader* e : g.elements()) {
    appendf(out, "  #%-3d %-12s bitmap %5d at (%d, %d) flags 0x%X", index++, type_name(e->type), e->bitmap_id,
            e->x, e->y, e->image_flags);
    if (e->type == frame::kIcon) {
      // Only icon elements carry a token and an image count, so the cast depends on the type field
      // checked above.
      auto* icon = reinterpret_cast<const frame::IconElement*>(e);
      appendf(out, ", token %u, %u images", icon->token.id, icon->image_count);
    }
    out += "\n";
  }
  // Walks the mouse list up to its end marker. Only child areas are printed.
  for (const frame::MouseArea* a = g.mouse_list(); a && a->type != frame::kAreaEndList; ++a) {
    if (a->type != frame::kAreaChild) continue;
    appendf(out, "  area (%d, %d, %d x %d) cursor %d (%s): ", a->x, a->y, a->width, a->height, a->cursor,
            cursor_name(a->cursor));
    // A zero key_event means the area calls a module function and sends no event.
    if (a->key_event) {
      out += "key event ";
      describe_event_id(out, a->key_event);
      out += "\n";
    } else {
      out += "module function\n";
    }
  }
  if (!g.mouse_list()) out += "  (mouse list not yet handed over)\n";
  if (const GaugeFacts* f = facts_for(g.path())) {
    // Id 0 is "none": a gauge that reads no token or sends no event has that one row.
    for (const frame::TokenRole& t : f->tokens)
      if (t.id != 0) appendf(out, "  token %u: %s\n", t.id, t.role);
    for (const frame::KeyEventName& e : f->events)
      if (e.id != 0)
        appendf(out, "  key event %u (0x%X) %s: %s\n", e.id, e.id, e.name ? e.name : "(no EV_ name)",
                e.role ? e.role : "");
  }
  for (const NamedVariable& v : host.named_variables())
    if (v.gauge == g.name())
      appendf(out, "  named variable %s (type %u), published at install\n", v.name.c_str(), v.type);
  return out;
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\')
      out += '\\', out += c;
    else if (static_cast<unsigned char>(c) < 0x20)
      appendf(out, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
    else
      out += c;
  }
  return out + "\"";
}

// Holds the same records as describe_gauge as one JSON object. A mouse list not yet handed over
// gives an empty mouse_areas array rather than a note.
std::string describe_gauge_json(const Gauge& g, const Host& host) {
  std::string out;
  const frame::GaugeHeader* h = g.header();
  appendf(out, "{\"name\": %s, \"version\": %u, \"horizontal_size\": %u,\n \"elements\": [",
          json_string(g.name()).c_str(), h->version, h->horizontal_size);
  int index = 0;
  for (const frame::ElementHeader* e : g.elements()) {
    // index is still 0 for the first element, so only later elements get a leading comma.
    appendf(out, "%s\n  {\"index\": %d, \"type\": %s, \"bitmap\": %d, \"x\": %d, \"y\": %d, \"flags\": %u",
            index ? "," : "", index, json_string(type_name(e->type)).c_str(), e->bitmap_id, e->x, e->y,
            e->image_flags);
    ++index;
    if (e->type == frame::kIcon) {
      auto* icon = reinterpret_cast<const frame::IconElement*>(e);
      appendf(out, ", \"token\": %u, \"images\": %u", icon->token.id, icon->image_count);
    }
    out += "}";
  }
  out += "],\n \"mouse_areas\": [";
  bool first = true;
  for (const frame::MouseArea* a = g.mouse_list(); a && a->type != frame::kAreaEndList; ++a) {
    if (a->type != frame::kAreaChild) continue;
    appendf(out, "%s\n  {\"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d, \"cursor\": %s, ",
            first ? "" : ",", a->x, a->y, a->width, a->height, json_string(cursor_name(a->cursor)).c_str());
    first = false;
    if (a->key_event) {
      const char* name = event_name(a->key_event);
      // An event without a known name gets JSON null. The temporary from json_string lives until
      // the end of the call.
      appendf(out, "\"key_event\": %u, \"event_name\": %s}", a->key_event,
              name ? json_string(name).c_str() : "null");
    } else {
      out += "\"key_event\": null, \"event_name\": null}";
    }
  }
  out += "],\n \"tokens\": [";
  first = true;
  // Without facts for the path, the tokens and events arrays stay empty.
  const GaugeFacts* f = facts_for(g.path());
  if (f)
    for (const frame::TokenRole& t : f->tokens)
      if (t.id != 0) {
        appendf(out, "%s\n  {\"id\": %u, \"role\": %s}", first ? "" : ",", t.id, json_string(t.role).c_str());
        first = false;
      }
  out += "],\n \"events\": [";
  first = true;
  if (f)
    for (const frame::KeyEventName& e : f->events)
      if (e.id != 0) {
        appendf(out, "%s\n  {\"id\": %u, \"name\": %s, \"role\": %s}", first ? "" : ",", e.id,
                e.name ? json_string(e.name).c_str() : "null", json_string(e.role ? e.role : "").c_str());
        first = false;
      }
  out += "],\n \"named_variables\": [";
  first = true;
  for (const NamedVariable& v : host.named_variables())
    if (v.gauge == g.name()) {
      appendf(out, "%s\n  {\"name\": %s, \"type\": %u}", first ? "" : ",", json_string(v.name).c_str(),
              v.type);
      first = false;
    }
  out += "]}\n";
  return out;
}

// Builds one line: the gauge's path, then each sound file as found at its path or as missing with
// the path that was looked for.
std::string describe_placed(const PlacedGauge& p) {
  std::string out = "gauge " + p.label + ": " + p.gauge->path();
  // The "opens no sound file" note appears only when the gauge has neither sounds nor
  // announcements.
  if (p.sounds.empty() && p.announcements.empty()) out += "; opens no sound file";
  for (const GaugeSound& s : p.sounds)
    out += "; " + s.file + (s.found ? " found " : " missing (looked for ") + s.path + (s.found ? "" : ")");
  if (!p.announcements.empty()) out += "; announcements " + p.announcements;
  return out + "\n";
}

// Writes one line per event in the order the host recorded them. For panel window events, the id
// is the window toggled.
std::string describe_events(const Host& h) {
  std::string out;
  for (const HostEvent& e : h.events()) {
    // The std::string gives %s the null-terminated text it needs.
    const std::string gauge(e.gauge);
    if (e.kind == HostEvent::Kind::panel_window) {
      appendf(out, "panel window %u toggled by %s\n", e.id, gauge.c_str());
      continue;
    }
    out += "key event ";
    describe_event_id(out, e.id);
    appendf(out, " value %s from %s%s\n", event_value_text(e.value).c_str(), gauge.c_str(),
            e.from_area ? " (mouse area)" : "");
  }
  return out;
}

}  // namespace host
