// Strict readers of a scenario line's values, shared by every command's parse.
#include "host/scenario/line_reader.h"

#include "host/core/config_text.h"
#include "host/gauges/gauge_facts.h"

namespace host {
namespace {

std::string str(std::string_view s) { return std::string(s); }

}  // namespace

// Only the first word is cut off, and the line is trimmed, so "load my gauge.dll" gives "my
// gauge.dll".
std::string_view LineReader::after_verb() const { return text::trim(line_.substr(words_[0].size())); }

bool LineReader::fail(const std::string& what) {
  // error_ refers to the caller's string, so the message gets to the caller even though only false
  // is returned.
  error_ = file_ + ":" + std::to_string(number_) + ": " + what;
  return false;
}

bool LineReader::point(std::string_view s, int& x, int& y, const char* what) {
  std::string why;
  const auto p = parse_point(s, why);
  // Both coordinates must lie in -8192..8192, bounds included.
  if (!p || p->x < -8192 || p->x > 8192 || p->y < -8192 || p->y > 8192)
    return fail(std::string(what) + " wants two whole numbers X,Y, not '" + str(s) + "'");
  x = p->x;
  y = p->y;
  return true;
}

bool LineReader::number(std::string_view s, double& out, const char* what) {
  const auto v = text::to_double(s);
  if (!v) return fail(std::string(what) + " '" + str(s) + "' is not a number");
  out = *v;
  return true;
}

bool LineReader::event(std::string_view s, uint32_t& out) {
  const auto id = event_id(s);
  // event_id accepts either a numeric id or a name the gauges know.
  if (!id)
    return fail(std::string("'") + str(s) + "' is neither a key event id nor an EV_ name the gauges know");
  out = *id;
  return true;
}

bool LineReader::element(std::string_view s, int& out) {
  const auto n = text::to_int(s);
  // Negative numbers are refused because 0 is the first element, the background.
  if (!n || *n < 0)
    return fail(std::string("an element is its place in drawing order (0 is the background), not '") +
                str(s) + "'");
  out = *n;
  return true;
}

bool LineReader::duration(size_t i, Duration& out) {
  const Words& w = words_;
  // Only a number and an optional unit may follow word i. For example, "run 2 s x" fails and names
  // 'x'.
  if (w.size() - i > 2) return fail(std::string("run: unexpected '") + str(w.back()) + "'");
  std::string_view n = w[i];
  std::string_view unit = w.size() - i == 2 ? w[i + 1] : std::string_view();
  // Handles "2s" shorthand, used only when no separate unit follows. A bare "s" is too short to
  // count, so it is read as a frame count and rejected.
  if (unit.empty() && n.size() > 1 && n.back() == 's') {
    unit = "s";
    n.remove_suffix(1);
  }
  if (unit == "s") {
    double s = 0;
    if (!number(n, s, "run: seconds")) return false;
    // Seconds must be between 0 and 86400, bounds included. Only the seconds field is set.
    if (s < 0 || s > 86400) return fail("run: seconds from 0 to 86400");
    out.seconds = s;
    return true;
  }
  if (!unit.empty() && unit != "frames" && unit != "frame") return fail("run: the unit is 'frames' or 's'");
  const auto f = text::to_int(n);
  // Frame counts must be whole numbers from 0 to 10,000,000.
  if (!f || *f < 0 || *f > 10000000) return fail(std::string("run: '") + str(n) + "' is not a frame count");
  out.frames = *f;
  return true;
}

bool LineReader::limit(size_t i, Duration& out) {
  // The default is set first, so a line without "within" gets 60 s.
  out = Duration{0, 60};
  if (words_.size() == i) return true;
  // "within" must be followed by at least one more word, so "run until X within" fails here.
  if (words_[i] != "within" || words_.size() < i + 2) return fail("run until ... [within S s]");
  Duration given;
  // The value is read into a separate Duration, so out keeps the default unless a whole valid
  // duration is read.
  if (!duration(i + 1, given)) return false;
  out = given;
  return true;
}

}  // namespace host
