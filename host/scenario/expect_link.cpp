// expect link: a field of the cockpit link record, by name and index.
#include <cstring>

#include "host/cockpit/cockpit_link.h"
#include "host/core/config_text.h"
#include "host/scenario/commands.h"
#include "host/scenario/line_reader.h"
#include "host/scenario/runner.h"

namespace host {

bool ExpectLink::parse(LineReader& r) {
  const auto& w = r.words();
  if (w.size() != 4) return r.fail("expect link NAME VALUE");
  field = std::string(w[2]);
  if (w[3].size() >= 2 && w[3].front() == '"' && w[3].back() == '"') {
    text = std::string(w[3].substr(1, w[3].size() - 2));
    value = -1;
    return true;
  }
  return r.number(w[3], value, "expect: value");
}

bool ExpectLink::run(Runner& r) const {
  const auto link = read_cockpit_link();
  if (!link) {
    r.failed("no cockpit link: no gauge holds the section");
    return true;
  }
  // "name" or "name[i]".
  std::string name = field;
  int index = -1;
  if (const auto open = name.find('['); open != std::string::npos && name.back() == ']') {
    const auto i = text::to_int(std::string_view(name).substr(open + 1, name.size() - open - 2));
    if (!i) return r.error(std::string("link field '") + field + "': the index is a whole number");
    index = *i;
    name.resize(open);
  }
  auto indexed = [&](int count) {
    if (index >= 0 && index < count) return true;
    r.error(std::string("link field '") + field + "' wants an index from 0 to " + std::to_string(count - 1));
    return false;
  };
  double now = 0;
  if (name == "power" && index < 0)
    now = link->power;
  else if (name == "vr_request" && index < 0)
    now = link->vr_request;
  else if (name == "ar_request" && index < 0)
    now = link->ar_request;
  else if (name == "fd_request" && index < 0)
    now = link->fd_request;
  else if (name == "start_flags") {
    if (!indexed(7)) return false;
    now = link->start_flags[index];
  } else if (name == "unit_flags") {
    if (!indexed(3)) return false;
    now = link->unit_flags[index];
  } else if (name == "slot") {
    if (!indexed(frame::kAnnouncementSlots)) return false;
    const char* b = link->announcement_slots[index];
    const std::string shown(b, strnlen(b, 3));
    if (!text) return r.error("link slot values are texts in double quotes");
    if (shown != *text)
      r.failed(std::string("link slot[") + std::to_string(index) + "] holds \"" + shown + "\", not \"" +
               *text + "\"");
    return true;
  } else
    return r.error(std::string("unknown link field '") + field +
                   "' (power, start_flags[i], unit_flags[i], vr_request, ar_request, fd_request, slot[i])");
  if (!same(now, value))
    r.failed(std::string("link ") + field + " is " + number_text(now) + ", not " + number_text(value));
  return true;
}

}  // namespace host
