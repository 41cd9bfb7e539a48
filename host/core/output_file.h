#pragma once
// Files the host writes: each goes to a temporary file beside its place and is renamed there
// only once every byte is written and flushed, so a full disk or a failed write leaves no
// partial file behind, and every failure says its cause. An existing device or FIFO (/dev/null,
// /dev/full, a pipe) is written in place instead.
#include <cstdio>
#include <string>
#include <string_view>

namespace host {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // a file not committed is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the temporary file for path; false with the system's reason in why.
  bool open(const std::string& path, std::string& why);
  bool is_open() const { return file_ != nullptr; }
  // Appends bytes; the first failure is kept and commit reports it.
  bool write(const void* data, size_t size);
  // Overwrites bytes at offset (a header completed at the end); false on failure.
  bool write_at(uint64_t offset, const void* data, size_t size);
  // Flushes, closes and renames the file into place; false with the reason in why.
  bool commit(std::string& why);
  // Removes the temporary file.
  void abandon();
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_, temp_;
  int error_ = 0;  // errno of the first failed write
};

// The whole of bytes as the file at path, through OutputFile.
bool write_whole_file(const std::string& path, std::string_view bytes, std::string& why);

// Flushes standard output; false with the reason in why if anything written to it was lost
// (a full disk, a closed pipe, /dev/full).
bool standard_output_ok(std::string& why);

}  // namespace host
