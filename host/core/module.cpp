// A gauge module as a library: its file checked before the system loader sees it, its records and bitmaps.
#include "host/core/module.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/core/input_file.h"
#include "host/system/system.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The first bytes of a file and its size, or the reason it cannot be read.
bool read_head(const std::string& path, std::vector<unsigned char>& head, uint64_t& size, std::string& why) {
  // A FIFO or a device would block or never end; only a regular file goes to the loader.
  why = input_file_problem(path, kModuleFileLimit, &size);
  if (!why.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  head.resize(4096);
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fclose(f);
  return true;
}

}  // namespace

std::string_view module_stem(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (path.size() > 4) {
    std::string_view ext = path.substr(path.size() - 4);
    const bool gau =
        ext[0] == '.' && (ext[1] | 0x20) == 'g' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 'u';
    if (gau) path.remove_suffix(4);
  }
  return path;
}

std::string module_file_problem(const std::string& path) {
  std::vector<unsigned char> head;
  uint64_t size = 0;
  std::string why;
  if (!read_head(path, head, size, why)) return why;
  if (size == 0) return "is empty";
  return system::module_format_problem(path, head, size);
}

std::unique_ptr<Module> Module::open(const std::string& given, std::string& error) {
  // Taken from the current folder as written, never from the system's library search path.
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(given), ec);
  const std::string path = ec ? given : absolute.string();
  if (const std::string problem = module_file_problem(path); !problem.empty()) {
    error = "cannot load " + given + ": " + problem;
    return nullptr;
  }
  std::unique_ptr<Module> m(new Module());
  m->path_ = path;
  std::string why;
  m->handle_ = system::open_library(path, why);
  if (!m->handle_) {
    error = "cannot load " + given + ": " + why;
    return nullptr;
  }
  m->linkage_ = static_cast<frame::Linkage*>(system::library_symbol(m->handle_, "Linkage"));
  m->imports_ = static_cast<frame::ImportTable*>(system::library_symbol(m->handle_, "ImportTable"));
  if (!m->linkage_ || !m->imports_) {
    error = given + " is not a gauge module: it does not export Linkage and ImportTable";
    return nullptr;
  }
  return m;
}

Module::~Module() {
  if (handle_) system::close_library(handle_);
}

std::string Module::bitmap_place(int id) const { return system::bitmap_place(path_, id); }

std::optional<std::string> Module::bitmap_bytes(int id) const {
  std::string why;
  return bitmap_bytes(id, why);
}

std::optional<std::string> Module::bitmap_bytes(int id, std::string& why) const {
  return system::bitmap_bytes(handle_, path_, id, why);
}

std::optional<Image> Module::bitmap(int id) const {
  std::string why;
  return bitmap(id, why);
}

std::optional<Image> Module::bitmap(int id, std::string& why) const {
  auto bytes = bitmap_bytes(id, why);
  if (!bytes) return std::nullopt;
  Image img = decode_dib(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), why);
  if (img.width == 0) return std::nullopt;
  return img;
}

const Image* Module::cached_bitmap(int id, std::string* why) const {
  auto it = bitmaps_.find(id);
  if (it == bitmaps_.end()) {
    Cached c;
    c.image = bitmap(id, c.why);
    it = bitmaps_.emplace(id, std::move(c)).first;
  }
  if (why) *why = it->second.why;
  return it->second.image ? &*it->second.image : nullptr;
}

}  // namespace host
