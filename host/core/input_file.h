#pragma once
// Files people hand the host: each must be a regular file of a sensible size, so a FIFO, a
// device, a folder or a symbolic link loop is refused in one line instead of hanging the host or
// reading until memory runs out.
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The size limits of the files the host reads whole.
inline constexpr uint64_t kTextFileLimit = uint64_t(16) << 20;     // scenarios, panel configurations
inline constexpr uint64_t kModuleFileLimit = uint64_t(256) << 20;  // gauge modules
inline constexpr uint64_t kBitmapFileLimit = uint64_t(80) << 20;   // an 8192 x 8192 bitmap and its header

// Why the file at path is no regular file of at most limit bytes ("" if it is one, with its
// size in size). The reason reads after the path: "is a folder", "is a FIFO, not a file", ...
std::string input_file_problem(const std::string& path, uint64_t limit, uint64_t* size = nullptr);

// The whole of an input file, or nothing with "<path>: <reason>" in error.
std::optional<std::string> read_input_file(const std::string& path, uint64_t limit, std::string& error);

// A text from a file or a terminal as one safe line: bytes below 0x20 (NUL among them) and DEL
// become \xNN, so a garbage file neither cuts a message short nor drives the terminal.
std::string printable(std::string_view text);

}  // namespace host
