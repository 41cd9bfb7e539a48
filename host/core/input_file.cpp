// Input files checked before they are opened, read whole within a bound; messages made safe.
#include "host/core/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {
namespace {

namespace fs = std::filesystem;

// Sizes of 1 MiB or more are shown in whole MiB, rounded down, and smaller ones in bytes: 20971520
// gives "20 MiB", 1500000 gives "1 MiB" and 1000 gives "1000 bytes".
std::string size_text(uint64_t bytes) {
  if (bytes >= (uint64_t(1) << 20)) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string input_file_problem(const std::string& path, uint64_t limit, uint64_t* size) {
  if (path.empty()) return "an empty file name";
  std::error_code ec;
  // status follows links; a loop shows as its own error, not as a missing file.
  const fs::file_status st = fs::status(path, ec);
  // A path that simply does not exist sets no error code, so the system's text for ENOENT is used
  // in its place.
  if (ec || !fs::exists(st)) return ec ? ec.message() : std::strerror(ENOENT);
  switch (st.type()) {
    case fs::file_type::regular: break;
    case fs::file_type::directory: return "is a folder, not a file";
    case fs::file_type::fifo: return "is a FIFO, not a file";
    case fs::file_type::socket: return "is a socket, not a file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a file";
    default: return "is not a regular file";
  }
  const uintmax_t bytes = fs::file_size(path, ec);
  if (ec) return ec.message();
  // For example, with the 16 MiB text limit a 20971520-byte file gives "is too large (20 MiB; at
  // most 16 MiB)".
  if (bytes > limit) return "is too large (" + size_text(bytes) + "; at most " + size_text(limit) + ")";
  // The size is written only when the file passes every check.
  if (size) *size = bytes;
  return "";
}

std::optional<std::string> read_input_file(const std::string& path, uint64_t limit, std::string& error) {
  uint64_t size = 0;
  if (const std::string problem = input_file_problem(path, limit, &size); !problem.empty()) {
    error = path + ": " + problem;
    return std::nullopt;
  }
  // errno is cleared so a stale value is not reported; if the failed open leaves none, the reason
  // shown is EACCES.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno ? errno : EACCES);
    return std::nullopt;
  }
  // Never more than the limit, even if the file grows meanwhile.
  std::string text(size_t(size), '\0');
  in.read(text.data(), std::streamsize(size));
  // gcount shrinks the text to what was read, so a file that shrank since it was measured gives a
  // shorter text rather than trailing NULs.
  text.resize(size_t(in.gcount()));
  // Only bad() is an error: a short read sets eof and fail, and that is already handled by the
  // resize.
  if (in.bad()) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return text;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A newline becomes "\x0a"; bytes from 0x80 up pass through unchanged, so UTF-8 text is kept.
    if (u < 0x20 || u == 0x7f) {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\x%02x", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace host
