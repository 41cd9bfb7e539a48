#pragma once
// The host's own seam to the operating system: loading a module's library and its bitmaps, the
// check of a module file's format, the program's folder, finding files the way the simulator
// does, and whether a person watches the terminal. One thin file per platform implements it
// (system_posix.cpp, system_win32.cpp); the build picks one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::system {

// A loaded library, or nullptr with the system's reason in why.
void* open_library(const std::string& path, std::string& why);
void* library_symbol(void* library, const char* name);
void close_library(void* library);

// Why a file whose first bytes (head) and size are these cannot be a module for this build, or
// "" if it may be one. Reads more of the file where the format needs it.
std::string module_format_problem(const std::string& path, const std::vector<unsigned char>& head,
                                  uint64_t size);

// Where a module's bitmap of that id is looked for, for messages, and its raw DIB (without a
// file header), if the module has it.
std::string bitmap_place(const std::string& module_path, int id);
// Without it, nothing with the reason in why.
std::optional<std::string> bitmap_bytes(void* library, const std::string& module_path, int id,
                                        std::string& why);

// Runs f(context) so that a hardware fault inside it (a bad address, a bad instruction, a
// division by zero) comes back here instead of ending the process: nullptr if f returned, else
// what the fault was. Nothing after the fault in f runs. It is on every call into a gauge, so it
// makes no string and no system call.
const char* call_guarded(void (*f)(void*), void* context);

// The folder the running program was loaded from.
std::string executable_dir();

// Whether standard error goes to a terminal (a person watching), not to a file or a pipe.
bool stderr_is_terminal();

// An existing regular file at that path, letter case aside where the platform's names keep it
// (as the simulator's folders are read), or nothing.
std::optional<std::string> existing_file(const std::string& path);

// An existing file or folder at that path, letter case aside where the platform's names keep it.
std::optional<std::string> existing_path(const std::string& path);

// The files a module of this build needs beside it in its gauges folder (relative to that
// folder), apart from the module itself: the Linux modules' bitmaps; none for Windows modules,
// which carry theirs as resources.
std::vector<std::string> module_companions(const std::string& gauges_dir, const std::string& module);

// A buffer of the sound device as it stands now, where the platform lets the host see its device
// (the Linux substitute; Windows plays on the real device and gives none).
struct SoundBufferView {
  uint32_t serial;  // 1, 2, ... in the order buffers were made
  bool playing;
  const void* buffer;
};
std::vector<SoundBufferView> sound_buffers();
// The first n bytes the buffer holds now (fewer if it is smaller, none if it is gone).
std::vector<uint8_t> sound_buffer_head(const void* buffer, size_t n);

// The folder holding the Liberation fonts, ending in '/'.
const char* font_folder();

}  // namespace host::system
