// Output files through a temporary file and a rename; standard output checked at the end.
#include "host/core/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {
namespace {

std::string reason(int err) { return std::strerror(err ? err : EIO); }

}  // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const std::string& path, std::string& why) {
  abandon();
  path_ = path;
  error_ = 0;
  // A device or a FIFO named as the output is written as it is: renaming over it would
  // replace the device with a file.
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  const bool special = !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
  if (!special) temp_ = path + ".partial";
  errno = 0;
  file_ = std::fopen(special ? path.c_str() : temp_.c_str(), "wb");
  if (!file_) why = reason(errno);
  return file_ != nullptr;
}

bool OutputFile::write(const void* data, size_t size) {
  if (!file_ || error_) return false;
  errno = 0;
  if (size && std::fwrite(data, 1, size, file_) != size) error_ = errno ? errno : EIO;
  return error_ == 0;
}

bool OutputFile::write_at(uint64_t offset, const void* data, size_t size) {
  if (!file_ || error_) return false;
  errno = 0;
  if (std::fflush(file_) != 0 || std::fseek(file_, long(offset), SEEK_SET) != 0 ||
      std::fwrite(data, 1, size, file_) != size || std::fseek(file_, 0, SEEK_END) != 0)
    error_ = errno ? errno : EIO;
  return error_ == 0;
}

bool OutputFile::commit(std::string& why) {
  if (!file_) {
    why = "the file was not opened";
    return false;
  }
  // A full disk often shows only when the buffer is flushed, or at the close.
  errno = 0;
  if (!error_ && std::fflush(file_) != 0) error_ = errno ? errno : EIO;
  errno = 0;
  if (std::fclose(file_) != 0 && !error_) error_ = errno ? errno : EIO;
  file_ = nullptr;
  if (error_) {
    why = reason(error_);
    abandon();
    return false;
  }
  if (temp_.empty()) return true;  // written in place
  std::error_code ec;
  std::filesystem::rename(temp_, path_, ec);
  if (ec) {
    why = ec.message();
    abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void OutputFile::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
}

bool write_whole_file(const std::string& path, std::string_view bytes, std::string& why) {
  OutputFile f;
  if (!f.open(path, why)) return false;
  f.write(bytes.data(), bytes.size());
  return f.commit(why);
}

bool standard_output_ok(std::string& why) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int err = errno;
  if (flushed && !std::ferror(stdout)) return true;
  why = reason(err);
  return false;
}

}  // namespace host
