#pragma once
// Edits an aircraft's panel.cfg as a simmer would by hand, and nothing more: gauge lines are added
// to one window section or taken out again; every other byte (comments, blank lines, CRLF or LF
// line ends, keys and sections the host does not know) stays as it was. Pure text in, text out.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host::install {

// One gauge line to add: its module file (as panel.cfg names it, without ".gau") and the value
// after "gaugeNN=".
struct GaugeLine {
  std::string module;
  std::string value;
};

struct AddResult {
  std::string text;                  // the new file
  std::string section;               // the window section as the file spells it
  std::vector<std::string> added;    // "gauge05=..." for each added line
  std::vector<std::string> already;  // "j4gear: gauge02 in [Window00]" for each one present
};

// Adds each line whose module no window section names yet, numbered after the highest gaugeNN of
// [WindowNN] (N = window), after that section's last key. Nothing if the text does not parse
// (error: "<name>:<line>: ...") or has no such window section (error names the windows it has).
std::optional<AddResult> add_gauges(std::string_view text, const std::string& name, int window,
                                    std::span<const GaugeLine> lines, std::string& error);

struct RemoveResult {
  std::string text;
  std::vector<std::string> removed;  // "[Window00] gauge05=..." for each removed line
};

// Takes out the gauge lines that name one of the modules and that the original text (the backup
// kept before they were added) does not hold in the same section: exactly what add_gauges added,
// whatever else has changed since. With the original unchanged otherwise, the result is the
// original byte for byte.
std::optional<RemoveResult> remove_gauges(std::string_view text, std::string_view original,
                                          const std::string& name, std::span<const std::string> modules,
                                          std::string& error);

// A unified diff (three lines of context) from before to after, where one holds the other's lines
// in order with some more: what add_gauges and remove_gauges make.
std::string line_diff(std::string_view before, std::string_view after, const std::string& name);

}  // namespace host::install
