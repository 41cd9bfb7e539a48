// expect link: a field of the cockpit link record, by name and index.
#include <cstring>

#include "host/cockpit/cockpit_link.h"
#include "host/core/config_text.h"
#include "host/scenario/commands.h"
#include "host/scenario/line_reader.h"
#include "host/scenario/runner.h"

namespace host {

namespace {

// The link's fields, and how many entries each indexed one has (0: none).
struct LinkField {
  const char* name;
  // Zero marks a field read without an index; otherwise this is the number of entries the field's
  // index may select.
  int count;
};
// Each name here must also have a branch in ExpectLink::run. The last entry, slot, is the only
// field that holds text.
constexpr LinkField kFields[] = {{"power", 0},
                                 {"vr_request", 0},
                                 {"ar_request", 0},
                                 {"fd_request", 0},
                                 {"start_flags", 7},
                                 {"unit_flags", 3},
                                 {"slot", frame::kAnnouncementSlots}};

}  // namespace

bool ExpectLink::parse(LineReader& r) {
  const auto& w = r.words();
  // Only "expect link NAME VALUE" is accepted, so w[2] is the field and w[3] the value.
  if (w.size() != 4) return r.fail("expect link NAME VALUE");
  field = std::string(w[2]);
  // "name" or "name[i]", checked here so that a wrong field stops the scenario before it runs.
  base = field;
  // Only a name that ends in ']' is split. For example, "unit_flags[2]" becomes base "unit_flags"
  // with index 2. "slot[1" stays whole and fails below as an unknown field.
  if (const auto open = base.find('['); open != std::string::npos && base.back() == ']') {
    const auto i = text::to_int(std::string_view(base).substr(open + 1, base.size() - open - 2));
    if (!i || *i < 0) return r.fail(std::string("link field '") + field + "': the index is a whole number");
    index = *i;
    base.resize(open);
  }
  const LinkField* known = nullptr;
  // The names are distinct, so at most one entry matches.
  for (const LinkField& f : kFields)
    if (base == f.name) known = &f;
  // A negative index means that no index was written. The field needs an index exactly when its
  // count is nonzero, so "power[0]" and a bare "slot" are both refused.
  if (!known || (known->count == 0) != (index < 0))
    return r.fail(std::string("unknown link field '") + field +
                  "' (power, start_flags[i], unit_flags[i], vr_request, ar_request, fd_request, slot[i])");
  // The index must be below the count. For example, "unit_flags[3]" fails with "wants an index
  // from 0 to 2".
  if (index >= known->count && known->count)
    return r.fail(std::string("link field '") + field + "' wants an index from 0 to " +
                  std::to_string(known->count - 1));
  // A word wrapped in double quotes is a text. The value is set to -1 only as a filler, because
  // the text is what gets compared.
  if (w[3].size() >= 2 && w[3].front() == '"' && w[3].back() == '"') {
    text = std::string(w[3].substr(1, w[3].size() - 2));
    value = -1;
  } else if (!r.number(w[3], value, "expect: value")) {
    return false;
  }
  // Slots must be given a text, and every other field must be given a number.
  if ((base == "slot") != text.has_value())
    return r.fail(text ? "only link slots hold texts" : "link slot values are texts in double quotes");
  return true;
}

bool ExpectLink::run(Runner& r) const {
  // The link is read when the step runs, so the check sees the values as they are at that frame.
  const auto link = read_cockpit_link();
  if (!link) {
    r.failed("no cockpit link: no gauge holds the section");
    return true;
  }
  // Parsing has already limited base to the names in kFields, so the final else handles only slot,
  // which always has a text.
  double now = 0;
  if (base == "power")
    now = link->power;
  else if (base == "vr_request")
    now = link->vr_request;
  else if (base == "ar_request")
    now = link->ar_request;
  else if (base == "fd_request")
    now = link->fd_request;
  else if (base == "start_flags")
    now = link->start_flags[index];
  else if (base == "unit_flags")
    now = link->unit_flags[index];
  else {
    const char* b = link->announcement_slots[index];
    // The slot is read as at most three bytes and stops early at a NUL.
    const std::string shown(b, strnlen(b, 3));
    if (shown != *text)
      r.failed(std::string("link slot[") + std::to_string(index) + "] holds \"" + shown + "\", not \"" +
               *text + "\"");
    return true;
  }
  // same allows a relative difference of 1e-9 of the expected value, but never less than 1e-9.
  if (!same(now, value))
    r.failed(std::string("link ") + field + " is " + number_text(now) + ", not " + number_text(value));
  return true;
}

}  // namespace host
