#include "platform/posix/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::posix {
namespace {

bool append(char* out, std::size_t out_size, std::size_t& len, const char* s, std::size_t n) {
  if (len + n + 1 > out_size) return false;
  std::memcpy(out + len, s, n);
  len += n;
  out[len] = '\0';
  return true;
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Finds the entry of folder dir whose name equals name[0..n) ignoring case; an exact match wins,
// and is tried first with one stat, so only a name in another case costs a listing.
bool find_entry(const char* dir, const char* name, std::size_t n, char* found, std::size_t found_size) {
  if (n == 0 || n >= found_size) return false;
  std::string exact = dir[0] ? dir : ".";
  if (exact.back() != '/') exact += '/';
  exact.append(name, n);
  struct stat st;
  if (stat(exact.c_str(), &st) == 0) {
    std::memcpy(found, name, n);
    found[n] = '\0';
    return true;
  }
  DIR* d = opendir(dir[0] ? dir : ".");
  if (!d) return false;
  bool any = false;
  while (dirent* e = readdir(d)) {
    if (std::strlen(e->d_name) != n || strncasecmp(e->d_name, name, n) != 0) continue;
    std::memcpy(found, e->d_name, n + 1);
    any = true;
    if (std::strncmp(e->d_name, name, n) == 0) break;
  }
  closedir(d);
  return any;
}

// Resolves every name of the path in turn (the general case).
bool resolve_each(const char* windows_path, char* out, std::size_t out_size) {
  std::size_t len = 0;
  out[0] = '\0';
  const char* p = windows_path;
  if (is_sep(*p)) {
    if (!append(out, out_size, len, "/", 1)) return false;
    while (is_sep(*p)) ++p;
  }
  char name[256];
  while (*p) {
    const char* end = p;
    while (*end && !is_sep(*end)) ++end;
    const std::size_t n = static_cast<std::size_t>(end - p);
    if (n > 0) {
      // "." and ".." are taken as they stand; every other name is looked up in its folder.
      const bool dots = (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.');
      if (dots) {
        std::memcpy(name, p, n);
        name[n] = '\0';
      } else if (!find_entry(out, p, n, name, sizeof name)) {
        out[0] = '\0';
        return false;
      }
      const bool sep = len > 0 && out[len - 1] != '/';
      if ((sep && !append(out, out_size, len, "/", 1)) ||
          !append(out, out_size, len, name, std::strlen(name))) {
        out[0] = '\0';
        return false;
      }
    }
    p = end;
    while (is_sep(*p)) ++p;
  }
  if (len == 0) return append(out, out_size, len, ".", 1);
  struct stat st;
  if (stat(out, &st) != 0) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// A folder as last seen: its Linux path, its identity and change time, and its names. While the
// folder is unchanged its listing answers every lookup in it, so a module that looks up many files
// in one folder (the radio panel's sixty announcement files) costs one stat per lookup, not a
// listing each. A listing read in the same clock tick as the folder's last change might miss a
// second change in that tick (the change time would not move): such a listing is used once only.
struct Folder {
  std::string dir;  // resolved, "" for the current folder
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime = {};
  bool racy = true;
  std::vector<std::string> names;
  std::vector<uint64_t> keys;  // name_key of each name, in the same order
};

// Eight bytes with the letters A-Z made small, the rest as they are (strncasecmp's folding in the
// C locale), all at once: a letter is a byte from 'A' to 'Z' whose top bit is clear.
constexpr uint64_t fold8(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  const uint64_t low7 = w & (0x7F * ones);
  const uint64_t from_a = low7 + (0x80 - 'A') * ones;      // top bit set where >= 'A'
  const uint64_t past_z = low7 + (0x80 - 'Z' - 1) * ones;  // top bit set where > 'Z'
  const uint64_t upper = (from_a ^ past_z) & ~w & (0x80 * ones);
  return w | (upper >> 2);
}
static_assert(fold8(0x5A41'7A61'405B'2E30ull) == 0x7A61'7A61'405B'2E30ull);  // "0.[@azAZ"
static_assert(fold8(0xC1DA'0000'0000'0000ull) == 0xC1DA'0000'0000'0000ull);  // bytes over 0x7F stay

// Up to eight bytes of s from at, zeros after them.
uint64_t load8(const char* s, std::size_t at, std::size_t n) {
  uint64_t w = 0;
  if (n - at >= 8)
    std::memcpy(&w, s + at, 8);  // one load
  else
    std::memcpy(&w, s + at, n - at);
  return w;
}

// A name's length, first eight and last eight bytes, folded and mixed: two names equal but for
// letter case have the same key, so a listing is searched by comparing one word per name and
// only a name with the same key is compared letter by letter.
uint64_t name_key(const char* s, std::size_t n) {
  const uint64_t head = fold8(load8(s, 0, n));
  const uint64_t tail = n > 8 ? fold8(load8(s, n - 8, n)) : 0;
  return (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ n;
}

// Equal ignoring the letter case of A-Z (strncasecmp over n bytes, in the C locale).
bool same_folded(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 8) {
    if (fold8(load8(a, i, n)) != fold8(load8(b, i, n))) return false;
  }
  return true;
}

std::mutex folders_lock;
std::unordered_map<std::string, Folder> folders;  // by the Windows folder text, '/' separated
constexpr std::size_t kMaxFolders = 64;
constexpr long long kRacyNs = 100'000'000;  // well above any file-time tick

bool same(const struct stat& st, const Folder& f) {
  return st.st_dev == f.dev && st.st_ino == f.ino && st.st_mtim.tv_sec == f.mtime.tv_sec &&
         st.st_mtim.tv_nsec == f.mtime.tv_nsec;
}

// Resolves the folder and reads its names and identity; false if there is no such folder.
bool load_folder(const std::string& key, Folder& f) {
  f.dir.clear();
  if (!key.empty()) {
    char dir[4096];
    if (!resolve_each(key.c_str(), dir, sizeof dir)) return false;
    f.dir = dir;
  }
  const char* dir = f.dir.empty() ? "." : f.dir.c_str();
  struct stat st;
  if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DIR* d = opendir(dir);
  if (!d) return false;
  f.names.clear();
  f.keys.clear();
  while (dirent* e = readdir(d)) {
    f.names.emplace_back(e->d_name);
    f.keys.push_back(name_key(f.names.back().data(), f.names.back().size()));
  }
  closedir(d);
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.mtime = st.st_mtim;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age =
      (now.tv_sec - st.st_mtim.tv_sec) * 1'000'000'000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
  f.racy = age < kRacyNs;
  return true;
}

bool put(char* out, std::size_t out_size, const std::string& dir, const char* leaf, std::size_t n) {
  std::size_t len = 0;
  out[0] = '\0';
  if (!dir.empty() && (!append(out, out_size, len, dir.data(), dir.size()) ||
                       (dir.back() != '/' && !append(out, out_size, len, "/", 1))))
    return false;
  return append(out, out_size, len, leaf, n);
}

// The entry named leaf in the listing: the exact name, else the first in another case.
const std::string* find_in(const Folder& f, const char* leaf, std::size_t n) {
  const std::string* other = nullptr;
  const uint64_t key = name_key(leaf, n);
  for (std::size_t i = 0; i < f.keys.size(); ++i) {
    if (f.keys[i] != key) continue;
    const std::string& name = f.names[i];
    if (name.size() != n || !same_folded(name.data(), leaf, n)) continue;
    if (std::memcmp(name.data(), leaf, n) == 0) return &name;
    if (!other) other = &name;
  }
  return other;
}

using Entry = std::pair<const std::string, Folder>;

// The entry of the last lookup and its folder text as the caller spelt it, so that a run of
// lookups in one folder (the radio panel's sixty) finds its listing by one comparison, without
// making or hashing a key. Entries stay where they are in the map until erased; this is reset
// whenever its entry goes.
Entry* last_entry = nullptr;
std::string last_text;

// Lists the folder anew unless its listing is known to be current; false, with the folder
// forgotten, if it is gone.
bool load_if_changed(Entry& entry) {
  const Folder& f = entry.second;
  struct stat st;
  if (!f.racy && stat(f.dir.empty() ? "." : f.dir.c_str(), &st) == 0 && same(st, f)) return true;
  if (load_folder(entry.first, entry.second)) return true;
  if (last_entry == &entry) last_entry = nullptr;
  folders.erase(folders.find(entry.first));
  return false;
}

// Writes the resolved path of leaf in folder f to out.
bool found_in(const Folder& f, const char* leaf, std::size_t n, char* out, std::size_t out_size) {
  const std::string* name = find_in(f, leaf, n);
  if (!name || !put(out, out_size, f.dir, name->c_str(), name->size())) {
    out[0] = '\0';
    return false;
  }
  return true;
}

}  // namespace

bool resolve_path(const char* windows_path, char* out, std::size_t out_size) {
  if (out_size == 0) return false;
  out[0] = '\0';
  if (!windows_path || !*windows_path) return false;
  // Split into folder and last name; a path whose last name is empty, "." or ".." takes the
  // general way.
  const std::size_t total = std::strlen(windows_path);
  const auto* slash = static_cast<const char*>(memrchr(windows_path, '/', total));
  const auto* backslash = static_cast<const char*>(memrchr(windows_path, '\\', total));
  const char* last_sep = slash > backslash ? slash : backslash;
  const std::size_t leaf_at = last_sep ? static_cast<std::size_t>(last_sep - windows_path) + 1 : 0;
  const char* leaf = windows_path + leaf_at;
  const std::size_t leaf_n = total - leaf_at;
  if (leaf_n == 0 || leaf_n > 255 || std::strcmp(leaf, ".") == 0 || std::strcmp(leaf, "..") == 0)
    return resolve_each(windows_path, out, out_size);

  std::lock_guard g(folders_lock);
  if (!last_entry || last_text.size() != leaf_at ||
      std::memcmp(last_text.data(), windows_path, leaf_at) != 0) {
    std::string key(windows_path, leaf_at);
    for (char& c : key)
      if (c == '\\') c = '/';
    auto it = folders.find(key);
    if (it == folders.end()) {
      Folder f;
      if (!load_folder(key, f)) return false;
      if (folders.size() >= kMaxFolders) folders.clear();
      last_entry = &*folders.emplace(std::move(key), std::move(f)).first;
      last_text.assign(windows_path, leaf_at);
      return found_in(last_entry->second, leaf, leaf_n, out, out_size);
    }
    last_entry = &*it;
    last_text.assign(windows_path, leaf_at);
  }
  if (!load_if_changed(*last_entry)) return false;
  return found_in(last_entry->second, leaf, leaf_n, out, out_size);
}

}  // namespace platform::posix
