#include "host/install/panel_cfg_edit.h"

#include <algorithm>
#include <set>

#include "host/cockpit/panel_config.h"
#include "host/core/config_text.h"

namespace host::install {
namespace {

using text::iequal;
using text::trim;

// A line as it stands in the file: its text and its own line end ("" on a last line without one).
struct Line {
  std::string_view body;
  std::string_view eol;
};

std::vector<Line> split_lines(std::string_view s) {
  std::vector<Line> out;
  size_t start = 0;
  while (start < s.size()) {
    const size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) {
      out.push_back(Line{s.substr(start), {}});
      break;
    }
    const bool cr = nl > start && s[nl - 1] == '\r';
    out.push_back(Line{s.substr(start, nl - start - (cr ? 1 : 0)), s.substr(nl - (cr ? 1 : 0), cr ? 2 : 1)});
    start = nl + 1;
  }
  return out;
}

// The file's own line end; a file without any gets the simulator's CRLF.
std::string_view line_end(const std::vector<Line>& lines) {
  for (const Line& l : lines)
    if (!l.eol.empty()) return l.eol;
  return "\r\n";
}

std::string_view without_comment(std::string_view s) {
  if (const auto c = s.find("//"); c != std::string_view::npos) s = s.substr(0, c);
  return trim(s);
}

// The section a header line opens, or nullopt for any other line.
std::optional<std::string_view> header(const Line& l) {
  const std::string_view s = without_comment(l.body);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return std::nullopt;
  return trim(s.substr(1, s.size() - 2));
}

bool is_key_line(const Line& l) { return without_comment(l.body).find('=') != std::string_view::npos; }

bool names_module(const PanelGauge& g, std::string_view module) {
  return iequal(g.file, module) ||
         (g.file.size() == module.size() + 4 && iequal(g.file.substr(0, module.size()), module) &&
          iequal(g.file.substr(module.size()), ".gau"));
}

std::optional<int> window_number(std::string_view section) { return text::to_int(section.substr(6)); }

std::string two_digits(int n) {
  std::string out = n < 10 ? "0" : "";  // begins with a std::string: GCC 12 warns falsely on "0" + ...
  return out += std::to_string(n);
}

}  // namespace

std::optional<AddResult> add_gauges(std::string_view text, const std::string& name, int window,
                                    std::span<const GaugeLine> lines, std::string& error) {
  const auto config = parse_panel_config(text, name, error);
  if (!config) return std::nullopt;
  const PanelWindow* target = nullptr;
  std::string known;
  for (const PanelWindow& w : config->windows) {
    if (window_number(w.section) == window && !target) target = &w;
    known += (known.empty() ? "" : ", ") + w.section;
  }
  if (!target) {
    error = name + ": no section [Window" + two_digits(window) + "] (" +
            (known.empty() ? std::string("it has no window sections") : "it has " + known) + ")";
    return std::nullopt;
  }

  AddResult r;
  r.section = target->section;
  int next = 0;
  for (const PanelGauge& g : target->gauges)
    next = std::max(next, text::to_int(g.key.substr(5)).value_or(0) + 1);
  std::vector<std::string> fresh;
  for (const GaugeLine& line : lines) {
    const PanelGauge* present = nullptr;
    const PanelWindow* where = nullptr;
    for (const PanelWindow& w : config->windows)
      for (const PanelGauge& g : w.gauges)
        if (!present && names_module(g, line.module)) present = &g, where = &w;
    if (present) {
      r.already.push_back(line.module + ": " + present->key + " in [" + where->section + "]");
      continue;
    }
    fresh.push_back("gauge" + two_digits(next++) + "=" + line.value);
  }
  r.added = fresh;
  if (fresh.empty()) {
    r.text = std::string(text);
    return r;
  }

  // After the section's last key, so the new lines join its gauges and not the comments or blank
  // lines that lead into the next section.
  const auto all = split_lines(text);
  size_t at = all.size();
  bool inside = false;
  for (size_t i = 0; i < all.size(); ++i) {
    if (const auto h = header(all[i])) {
      inside = iequal(*h, target->section);
      if (inside) at = i;
    } else if (inside && is_key_line(all[i])) {
      at = i;
    }
  }
  const std::string_view eol = line_end(all);
  std::string out;
  for (size_t i = 0; i <= at; ++i) out.append(all[i].body).append(all[i].eol);
  // A last line without its line end keeps it that way: the new lines go after a line end of
  // their own, and the file still ends without one.
  const bool last_open = all[at].eol.empty();
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (last_open) out.append(eol);
    out += fresh[i];
    if (!last_open) out.append(eol);
  }
  for (size_t i = at + 1; i < all.size(); ++i) out.append(all[i].body).append(all[i].eol);
  r.text = std::move(out);
  return r;
}

std::optional<RemoveResult> remove_gauges(std::string_view text, std::string_view original,
                                          const std::string& name, std::span<const std::string> modules,
                                          std::string& error) {
  const auto config = parse_panel_config(text, name, error);
  if (!config) return std::nullopt;
  const auto before = parse_panel_config(original, name + " (backup)", error);
  if (!before) return std::nullopt;
  const auto all = split_lines(text), old = split_lines(original);
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
  };
  std::set<std::pair<std::string, std::string>> kept;  // (section, line) pairs of the original
  for (const PanelWindow& w : before->windows)
    for (const PanelGauge& g : w.gauges)
      kept.emplace(lower(w.section), std::string(trim(old[g.line - 1].body)));

  RemoveResult r;
  std::vector<bool> drop(all.size(), false);
  for (const PanelWindow& w : config->windows)
    for (const PanelGauge& g : w.gauges) {
      const std::string body(trim(all[g.line - 1].body));
      const bool ours = std::any_of(modules.begin(), modules.end(),
                                    [&](const std::string& m) { return names_module(g, m); });
      if (!ours || kept.contains({lower(w.section), body})) continue;
      drop[g.line - 1] = true;
      r.removed.push_back("[" + w.section + "] " + body);
    }
  size_t last_kept = all.size();
  for (size_t i = 0; i < all.size(); ++i)
    if (!drop[i]) {
      r.text.append(all[i].body).append(all[i].eol);
      last_kept = i;
    }
  // The file ended without a line end: so does what is left of it.
  if (!all.empty() && all.back().eol.empty() && last_kept != all.size() - 1 && last_kept < all.size())
    r.text.resize(r.text.size() - all[last_kept].eol.size());
  return r;
}

std::string line_diff(std::string_view before, std::string_view after, const std::string& name) {
  const auto a = split_lines(before), b = split_lines(after);
  struct Op {
    char kind;  // ' ', '-' or '+'
    std::string_view text;
  };
  // The shorter holds the longer's lines in order: a line of the longer that is not the next of
  // the shorter is an added (or removed) one.
  const bool removal = a.size() >= b.size();
  const auto& longer = removal ? a : b;
  const auto& shorter = removal ? b : a;
  std::vector<Op> ops;
  size_t j = 0;
  for (const Line& l : longer) {
    if (j < shorter.size() && shorter[j].body == l.body && shorter[j].eol == l.eol) {
      ops.push_back({' ', l.body});
      ++j;
    } else {
      ops.push_back({removal ? '-' : '+', l.body});
    }
  }
  for (; j < shorter.size(); ++j) ops.push_back({removal ? '+' : '-', shorter[j].body});

  constexpr size_t kContext = 3;
  std::string out;
  size_t i = 0;
  while (i < ops.size()) {
    if (ops[i].kind == ' ') {
      ++i;
      continue;
    }
    size_t end = i;  // one past the hunk's last change
    for (size_t k = i; k < ops.size() && k <= end + 2 * kContext; ++k)
      if (ops[k].kind != ' ') end = k + 1;
    const size_t from = i > kContext ? i - kContext : 0, to = std::min(ops.size(), end + kContext);
    size_t old_start = 1, new_start = 1, old_n = 0, new_n = 0;
    for (size_t k = 0; k < from; ++k) {
      old_start += ops[k].kind != '+';
      new_start += ops[k].kind != '-';
    }
    for (size_t k = from; k < to; ++k) {
      old_n += ops[k].kind != '+';
      new_n += ops[k].kind != '-';
    }
    if (out.empty()) out = "--- " + name + "\n+++ " + name + "\n";
    out += "@@ -" + std::to_string(old_n ? old_start : old_start - 1) + "," + std::to_string(old_n) + " +" +
           std::to_string(new_n ? new_start : new_start - 1) + "," + std::to_string(new_n) + " @@\n";
    for (size_t k = from; k < to; ++k) out.append(1, ops[k].kind).append(ops[k].text).append("\n");
    i = to;
  }
  return out;
}

}  // namespace host::install
