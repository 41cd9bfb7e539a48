// The host's seam on Linux: dlopen, ELF checks, bitmaps as files beside the module, /proc for the
// program's folder, and the substitute platform's case-blind path lookup.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/core/config_text.h"
#include "host/core/input_file.h"
#include "host/core/module.h"
#include "host/system/system.h"
#include "platform/posix/paths.h"
#include "platform/posix/sound_device_control.h"

namespace host::system {
namespace {

namespace fs = std::filesystem;

// A range [offset, offset + count * each) inside a file of size bytes, without overflow.
bool inside(uint64_t offset, uint64_t count, uint64_t each, uint64_t size) {
  if (each != 0 && count > size / each) return false;
  return offset <= size && count * each <= size - offset;
}

// The parts of the file the system loader maps must all be there: a mapping past the end of a
// file cut short faults when touched, which would take the host down.
std::string elf_problem(const std::string& path, const std::vector<unsigned char>& head, uint64_t size) {
  ElfW(Ehdr) eh;
  if (head.size() < sizeof eh) return "is cut short: too small for an ELF header";
  std::memcpy(&eh, head.data(), sizeof eh);
  const int native_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  if (eh.e_ident[EI_CLASS] != native_class)
    return sizeof(void*) == 8 ? "is a 32-bit module; this panelhost is 64-bit"
                              : "is a 64-bit module; this panelhost is 32-bit";
  if (eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_type != ET_DYN) return "is not a shared library";
#if defined(__x86_64__)
  if (eh.e_machine != EM_X86_64) return "is built for another processor";
#endif
  if (eh.e_phentsize != sizeof(ElfW(Phdr)) || !inside(eh.e_phoff, eh.e_phnum, eh.e_phentsize, size))
    return "is cut short or damaged: its program headers are not all in the file";
  if (eh.e_shoff != 0 && !inside(eh.e_shoff, eh.e_shnum, eh.e_shentsize, size))
    return "is cut short or damaged: its section headers are not all in the file (" + std::to_string(size) +
           " bytes)";
  // The program headers themselves, read from the file (they may lie past the first 4 KiB).
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(eh.e_phoff));
  for (unsigned i = 0; i < eh.e_phnum; ++i) {
    ElfW(Phdr) ph;
    if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph)) return "cannot read its program headers";
    if (ph.p_type == PT_NULL) continue;
    if (!inside(ph.p_offset, ph.p_filesz, 1, size))
      return "is cut short or damaged: a segment reaches past the end of the file (" + std::to_string(size) +
             " bytes)";
  }
  return "";
}

}  // namespace

namespace {

// The system loader trusts the file it maps: a damaged module can crash it, or end the process
// with the loader's own assertion, inside dlopen or dlclose. So the module is loaded and unloaded
// first in a child process, and only one the child survives is loaded here. "" if it did (or if
// no child could be had: then the load goes on as before).
std::string loader_problem(const std::string& path) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) return "";
  if (pid == 0) {
    // The loader's own complaint would reach the user's terminal: the parent says it in one line.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    signal(SIGSEGV, SIG_DFL);
    signal(SIGBUS, SIG_DFL);
    if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      dlsym(h, "Linkage");
      dlclose(h);
    }
    _exit(0);
  }
  int status = 0;
  // Bounded: a loader that loops on a damaged file is given up after a few seconds.
  useconds_t pause = 100;
  for (useconds_t waited = 0;; waited += pause, pause = std::min<useconds_t>(pause * 2, 20000)) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return "";
    if (waited > 5000000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "the system loader did not finish with it within 5 s: the file is damaged";
    }
    usleep(pause);
  }
  if (WIFSIGNALED(status))
    return std::string("the system loader crashed on it (") + strsignal(WTERMSIG(status)) +
           "): the file is damaged";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "the system loader failed on it with an internal error: the file is damaged";
  return "";
}

}  // namespace

void* open_library(const std::string& path, std::string& why) {
  why = loader_problem(path);
  if (!why.empty()) return nullptr;
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* text = dlerror();
    why = text ? text : "unknown error";
  }
  return h;
}

void* library_symbol(void* library, const char* name) { return dlsym(library, name); }

void close_library(void* library) { dlclose(library); }

std::string module_format_problem(const std::string& path, const std::vector<unsigned char>& head,
                                  uint64_t size) {
  const bool elf = head.size() >= 4 && std::memcmp(head.data(),
                                                   "\x7f"
                                                   "ELF",
                                                   4) == 0;
  const bool mz = head.size() >= 2 && head[0] == 'M' && head[1] == 'Z';
  if (mz) return "is a Windows module: run it with panelhost.exe under Wine";
  if (!elf) return "is not a module (no ELF header)";
  return elf_problem(path, head, size);
}

std::string bitmap_place(const std::string& module_path, int id) {
  const fs::path p(module_path);
  return (p.parent_path() / "art" / module_stem(module_path) / (std::to_string(id) + ".bmp")).string();
}

std::optional<std::string> bitmap_bytes(void*, const std::string& module_path, int id, std::string& why) {
  // Beside the module: art/<deliverable>/<id>.bmp, without the 14-byte file header.
  const std::string place = bitmap_place(module_path, id);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(place, ec))) {
    why = "not found";
    return std::nullopt;
  }
  auto bytes = read_input_file(place, kBitmapFileLimit, why);
  if (!bytes) {
    why = why.substr(place.size() + 2);
    if (!why.starts_with("is ")) why = "cannot be read: " + why;
    return std::nullopt;
  }
  if (bytes->size() < 14 || (*bytes)[0] != 'B' || (*bytes)[1] != 'M') {
    why = "is not a BMP file (no 'BM' header)";
    return std::nullopt;
  }
  return bytes->substr(14);
}

std::string executable_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

bool stderr_is_terminal() { return isatty(fileno(stderr)); }

std::optional<std::string> existing_file(const std::string& path) {
  char found[4096];
  if (!platform::posix::resolve_path(path.c_str(), found, sizeof found)) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(found, ec)) return std::nullopt;
  return std::string(found);
}

std::optional<std::string> existing_path(const std::string& path) {
  char found[4096];
  if (!platform::posix::resolve_path(path.c_str(), found, sizeof found)) return std::nullopt;
  return std::string(found);
}

std::vector<std::string> module_companions(const std::string& gauges_dir, const std::string& module) {
  std::vector<std::string> names;
  const auto art = existing_path(gauges_dir + "/art/" + module);
  if (!art) return names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(*art, ec))
    if (e.is_regular_file() && text::iequal(e.path().extension().string(), ".bmp"))
      names.push_back("art/" + fs::path(*art).filename().string() + "/" + e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char* font_folder() { return "/usr/share/fonts/truetype/liberation/"; }

std::vector<SoundBufferView> sound_buffers() {
  std::vector<SoundBufferView> out;
  for (platform::SoundBuffer* b : platform::testing::live_sound_buffers()) {
    platform::SoundBufferState state{};
    if (platform::testing::sound_buffer_state(b, &state))
      out.push_back(SoundBufferView{state.serial, state.playing, b});
  }
  return out;
}

std::vector<uint8_t> sound_buffer_head(const void* buffer, size_t n) {
  std::vector<uint8_t> bytes =
      platform::testing::sound_buffer_contents(static_cast<const platform::SoundBuffer*>(buffer));
  bytes.resize(std::min(bytes.size(), n));
  return bytes;
}

}  // namespace host::system
