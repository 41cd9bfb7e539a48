#pragma once
// Reading one scenario line for its command: the words after the command's name, and strict
// readers of points, numbers, events and durations that fail with "<file>:<line>: what".
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/scenario/commands.h"

namespace host {

class LineReader {
 public:
  using Words = std::vector<std::string_view>;

  // line: the whole line without its comment, trimmed; words: its words, the command's name first.
  LineReader(const std::string& file, int number, std::string_view line, Words words, std::string& error)
      : file_(file), number_(number), line_(line), words_(std::move(words)), error_(error) {}

  const Words& words() const { return words_; }   // the whole line's
  size_t count() const { return words_.size(); }  // the whole line's
  std::string_view line() const { return line_; }
  // The rest of the line after the first word, for a path or label that may hold blanks.
  std::string_view after_verb() const;

  // Sets the error to "<file>:<line>: what"; false.
  bool fail(const std::string& what);

  bool point(std::string_view s, int& x, int& y, const char* what);
  bool number(std::string_view s, double& out, const char* what);
  bool event(std::string_view s, uint32_t& out);
  // An element's place in drawing order.
  bool element(std::string_view s, int& out);
  // "N", "N frames", "S s" or "Ss", from word i to the end.
  bool duration(size_t i, Duration& out);
  // "[within S s]" from word i: 60 s when absent.
  bool limit(size_t i, Duration& out);

 private:
  const std::string& file_;
  int number_;
  std::string_view line_;
  Words words_;
  std::string& error_;
};

}  // namespace host
