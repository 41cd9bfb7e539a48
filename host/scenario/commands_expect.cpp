// The commands that check what the gauges did: expect event, no event, text, image, var, token.
#include <cstring>

#include "host/core/config_text.h"
#include "host/gauges/gauge_facts.h"
#include "host/scenario/commands.h"
#include "host/scenario/line_reader.h"
#include "host/scenario/runner.h"

namespace host {
namespace {

// Makes a std::string from a view so it can be joined to other texts with +.
std::string str(std::string_view s) { return std::string(s); }

}  // namespace

// Words 0 and 1 are "expect event"; word 2 is the event, and an optional word 3 the value.
bool ExpectEvent::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() < 3 || w.size() > 4) return r.fail("expect event EVENT [VALUE]");
  if (!r.event(w[2], event)) return false;
  if (w.size() == 4) {
    // An integer is taken first; otherwise the word counts only as a double that is whole and
    // within 0 to 4294967295, so 2.5 or 5e9 fails here.
    const auto v = text::to_int(w[3]);
    const auto u = v ? std::nullopt : text::to_double(w[3]);
    if (v)
      value = uint32_t(*v);
    else if (u && *u >= 0 && *u <= 4294967295.0 && *u == double(uint64_t(*u)))
      value = uint32_t(uint64_t(*u));
    else
      return r.fail(std::string("expect event: value '") + str(w[3]) + "' is not a 32-bit whole number");
  }
  return true;
}

// The search starts at r.cursor and a match moves it just past the matched event, so one sent
// event can satisfy only one expect event, and later expects look only at what came after it.
bool ExpectEvent::run(Runner& r) const {
  const auto& t = r.cockpit().timeline();
  for (size_t i = r.cursor; i < t.size(); ++i)
    if (t[i].id == event && (!value || t[i].value == *value)) {
      r.cursor = i + 1;
      return true;
    }
  std::string seen;
  // The failure message lists at most six events from the cursor; with nine left it shows six and
  // then "... (9 in all)".
  for (size_t i = r.cursor, n = 0; i < t.size() && n < 6; ++i, ++n)
    seen += (seen.empty() ? "" : ", ") + event_text(t[i].id) + " " + event_value_text(t[i].value);
  if (t.size() - r.cursor > 6)
    seen += std::string(", ... (") + std::to_string(t.size() - r.cursor) + " in all)";
  r.failed(std::string("expected ") + event_text(event) +
           (value ? std::string(" value ") + event_value_text(*value) : "") +
           "; sent since the last match: " + (seen.empty() ? "nothing" : seen));
  // A mismatch is reported through r.failed, yet true is still returned.
  return true;
}

bool ExpectNoEvent::parse(LineReader& r) {
  const auto& w = r.words();
  // Needs exactly four words, the third being "event": "expect no event EVENT".
  if (w.size() != 4 || w[2] != "event") return r.fail("expect no event EVENT");
  return r.event(w[3], event);
}

bool ExpectNoEvent::run(Runner& r) const {
  const auto& t = r.cockpit().timeline();
  // Scans from the cursor without moving it; only the first event found is reported, with its
  // frame and value.
  for (size_t i = r.cursor; i < t.size(); ++i)
    if (t[i].id == event) {
      r.failed(std::string("expected no ") + event_text(event) + ", but it was sent at frame " +
               std::to_string(t[i].frame) + " with value " + event_value_text(t[i].value));
      return true;
    }
  return true;
}

bool ExpectText::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() < 5) return r.fail("expect text NAME ELEMENT \"TEXT\"");
  gauge = str(w[2]);
  if (!r.element(w[3], element)) return false;
  // The text comes from the raw line, between its first and last double quote, so it can hold
  // blanks and quotes: `"a "b" c"` gives a "b" c; a single quote makes close equal open and fails.
  const std::string_view s = r.line();
  const auto open = s.find('"');
  const auto close = s.rfind('"');
  if (open == std::string_view::npos || close == open || text::trim(s.substr(close + 1)).size())
    return r.fail("expect text: the text goes in double quotes, last on the line");
  text = str(s.substr(open + 1, close - open - 1));
  return true;
}

bool ExpectText::run(Runner& r) const {
  PlacedGauge* p = r.gauge(gauge);
  if (!p) return !r.stopped;
  if (auto* e = r.element(*p, element, frame::kStringWindow, "a text window")) {
    const std::string shown = p->gauge->window_text(e);
    if (shown != text)
      r.failed(p->label + " #" + std::to_string(element) + " shows \"" + shown + "\", not \"" + text + "\"");
  }
  return true;
}

bool ExpectImage::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() != 5) return r.fail("expect image NAME ELEMENT INDEX|none");
  gauge = str(w[2]);
  if (!r.element(w[3], element)) return false;
  if (w[4] == "none") {
    image = -1;
    return true;
  }
  const auto n = text::to_int(w[4]);
  // A negative index is refused here; "none" is held as -1 instead.
  if (!n || *n < 0)
    return r.fail(std::string("expect image: '") + str(w[4]) + "' is neither an image index nor 'none'");
  image = *n;
  return true;
}

bool ExpectImage::run(Runner& r) const {
  PlacedGauge* p = r.gauge(gauge);
  if (!p) return !r.stopped;
  if (auto* e = r.element(*p, element, frame::kIcon, "an icon")) {
    const auto* icon = reinterpret_cast<const frame::IconElement*>(e);
    const auto result = p->gauge->icon_result(e);
    // As the renderer shows it: a fractional index is cut, a negative one shows nothing.
    const int shown = result && *result >= 0.0 && *result < double(icon->image_count) ? int(*result) : -1;
    if (shown != image) {
      auto said = [](int i) {
        return i < 0 ? std::string("none") : std::string("image ") + std::to_string(i);
      };
      r.failed(p->label + " #" + std::to_string(element) + " shows " + said(shown) + ", not " + said(image));
    }
  }
  return true;
}

bool ExpectVar::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() != 4) return r.fail("expect var NAME VALUE");
  variable = str(w[2]);
  return r.number(w[3], value, "expect: value");
}

bool ExpectVar::run(Runner& r) const {
  // Only variables registered under that name are found; a missing one is a failure, not a stop.
  const NamedVariable* v = r.host().named(variable);
  if (!v) {
    r.failed(std::string("no named variable ") + variable + " is registered");
    return true;
  }
  double now = 0;
  // The variable's storage is read as the bytes of a double, copied out rather than read through a
  // cast pointer.
  std::memcpy(&now, v->address, sizeof now);
  // Compared with same rather than ==, and both sides printed with number_text.
  if (!same(now, value)) r.failed(variable + " is " + number_text(now) + ", not " + number_text(value));
  return true;
}

bool ExpectToken::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() != 4) return r.fail("expect token NAME VALUE");
  // The token must be a non-negative integer; the value may be any number r.number accepts.
  const auto t = text::to_int(w[2]);
  if (!t || *t < 0) return r.fail(std::string("expect token: '") + str(w[2]) + "' is not a token id");
  token = uint32_t(*t);
  return r.number(w[3], value, "expect: value");
}

bool ExpectToken::run(Runner& r) const {
  const double v = r.host().value(token);
  if (!same(v, value))
    r.failed(std::string("token ") + std::to_string(token) + " is " + number_text(v) + ", not " +
             number_text(value));
  return true;
}

}  // namespace host
