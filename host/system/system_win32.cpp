// The host's seam on Windows: LoadLibrary without error boxes, bitmap resources, the module file
// name of the program, and the console check.
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/system/system.h"

namespace host::system {
namespace {

namespace fs = std::filesystem;

// The system's text for an error number, on one line.
std::string system_text(DWORD code) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s = n && text ? std::string(text, n) : "";
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  // Some texts take the file's name as an insert ("Bad EXE format for %1"); the caller names it.
  for (size_t at; (at = s.find("%1")) != std::string::npos;) s.replace(at, 2, "the file");
  if (s.empty()) s = "unknown error";
  return s + " (error " + std::to_string(code) + ")";
}

}  // namespace

void* open_library(const std::string& path, std::string& why) {
  // No error box for a module the system cannot load: the reason is reported instead.
  const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE h = LoadLibraryA(path.c_str());
  const DWORD code = GetLastError();
  SetErrorMode(old_mode);
  if (!h) why = system_text(code);
  return h;
}

void* library_symbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string module_format_problem(const std::string&, const std::vector<unsigned char>& head, uint64_t) {
  const bool elf = head.size() >= 4 && std::memcmp(head.data(),
                                                   "\x7f"
                                                   "ELF",
                                                   4) == 0;
  const bool mz = head.size() >= 2 && head[0] == 'M' && head[1] == 'Z';
  if (elf) return "is a Linux module: run it with the Linux panelhost";
  if (!mz) return "is not a module (no Windows executable header)";
  return "";
}

std::string bitmap_place(const std::string& module_path, int id) {
  return "bitmap resource " + std::to_string(id) + " of " + module_path;
}

std::optional<std::string> bitmap_bytes(void* library, const std::string&, int id, std::string& why) {
  HMODULE h = static_cast<HMODULE>(library);
  HRSRC res = FindResourceA(h, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (!res) {
    why = "not found";
    return std::nullopt;
  }
  HGLOBAL mem = LoadResource(h, res);
  const DWORD size = SizeofResource(h, res);
  const void* data = mem ? LockResource(mem) : nullptr;
  if (!data) {
    why = "cannot be loaded: " + system_text(GetLastError());
    return std::nullopt;
  }
  return std::string(static_cast<const char*>(data), size);
}

std::string executable_dir() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return ".";
  return fs::path(std::string(path, n)).parent_path().string();
}

bool stderr_is_terminal() { return _isatty(_fileno(stderr)); }

std::optional<std::string> existing_file(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path;
  return std::nullopt;
}

std::optional<std::string> existing_path(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  return std::nullopt;
}

std::vector<std::string> module_companions(const std::string&, const std::string&) { return {}; }

const char* font_folder() { return "Z:/usr/share/fonts/truetype/liberation/"; }

// The real device is not looked into.
std::vector<SoundBufferView> sound_buffers() { return {}; }
std::vector<uint8_t> sound_buffer_head(const void*, size_t) { return {}; }

}  // namespace host::system
