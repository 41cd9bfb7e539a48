// panelhost view as a panel developer meets it: a real window on an X server of the test's own
// (Xvfb), looked at by screenshots through X (xwd), clicked by xdotool, fed on standard input.
// Without Xvfb, xdotool or xwd the window tests are skipped, saying which is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image.h>
#include "host/core/image.h"
#include "tests/support/gauges.h"
#include "tests/support/link_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0;
}

// An X server of the test's own, on a display number away from xvfb-run's (99 on) and the
// desktop's, free by its lock file; another number is tried if it does not answer.
class Xserver {
 public:
  Xserver() {
    for (int n = 300 + int(getpid() % 500), tries = 0; tries < 5 && display_.empty(); ++n, ++tries) {
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const std::string name = ":" + std::to_string(n);
      pid_ = fork();
      if (pid_ == 0) {
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // it ended: the number was taken
        // Ready when it answers and the display's lock names it, not a server that another test
        // started on the same number at the same time.
        if (std::system(("DISPLAY=" + name + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0) {
          std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
          long owner = 0;
          if (lock >> owner && owner == long(pid_)) {
            display_ = name;
            return;
          }
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  ~Xserver() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// panelhost view running, its standard input and output on pipes.
class ViewProcess {
 public:
  ViewProcess(const std::string& display, const std::vector<std::string>& args,
              const std::string& first_input = "") {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    if (!first_input.empty() && write(in[1], first_input.data(), first_input.size()) < 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(in[1]);
      close(out[0]);
      setenv("DISPLAY", display.c_str(), 1);
      // Under ASan: what the system's D-Bus library keeps until the process ends is not ours.
      setenv("LSAN_OPTIONS", "suppressions=" TEST_SOURCE_DIR "/view/lsan.supp", 1);
      std::vector<char*> argv{const_cast<char*>(PANELHOST), const_cast<char*>("view")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(PANELHOST, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~ViewProcess() {
    if (pid_ > 0 && code_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }

  void send(const std::string& line) { ASSERT_GT(write(in_, (line + "\n").data(), line.size() + 1), 0); }

  // Waits until what it printed holds text; false after the time is up.
  bool wait_for(const std::string& text, double seconds = 20) {
    const auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (printed_.find(text) == std::string::npos) {
      const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0 || !read_some(left)) return false;
    }
    return true;
  }

  // The exit code, once it has ended (-1 if it did not within the time).
  int wait_exit(double seconds = 20) {
    const auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (code_ < 0 && Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      read_some(50);
    }
    while (read_some(0)) {
    }
    return code_;
  }

  // The window it made (xdotool's id), once it is there.
  std::string window(const std::string& display) {
    for (int i = 0; i < 200; ++i) {
      const std::string id = output_of("DISPLAY=" + display + " xdotool search --onlyvisible --pid " +
                                       std::to_string(pid_) + " 2>/dev/null | head -1");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      if (!read_some(100)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  const std::string& printed() const { return printed_; }

 private:
  bool read_some(int ms) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    printed_.append(buf, size_t(n));
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int code_ = -1;
  std::string printed_;
};

uint32_t big32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

// The window's pixels as the X server holds them: an xwd dump (ZPixmap, 24 or 32 bits a pixel).
host::Image screenshot(const std::string& display, const std::string& window) {
  const std::string b = output_of("DISPLAY=" + display + " xwd -silent -id " + window);
  if (b.size() < 100) return {};
  const uint32_t header = big32(b, 0), format = big32(b, 8), width = big32(b, 16), height = big32(b, 20),
                 byte_order = big32(b, 28), bits = big32(b, 44), line = big32(b, 48), colours = big32(b, 76),
                 red = big32(b, 52 + 8), green = big32(b, 52 + 12), blue = big32(b, 52 + 16);
  (void)red, (void)green, (void)blue;
  const size_t data = header + size_t(colours) * 12;
  if (format != 2 || (bits != 32 && bits != 24) || b.size() < data + size_t(line) * height) return {};
  host::Image img{int(width), int(height)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + size_t(y) * line + size_t(x) * (bits / 8);
      uint32_t v = 0;
      for (uint32_t i = 0; i < bits / 8; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (byte_order == 0 ? 8 * i : 8 * (bits / 8 - 1 - i));
      img.at(int(x), int(y)) = host::Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    }
  return img;
}

host::Image read_png(const std::string& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) return {};
  host::Image img{w, h};
  std::memcpy(img.pixels.data(), data, size_t(w) * h * 3);
  stbi_image_free(data);
  return img;
}

int differing(const host::Image& a, const host::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

const std::string kPanel = std::string(TEST_SOURCE_DIR) + "/../panels/q90/panel.cfg";

class View : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* p : {"Xvfb", "xdotool", "xwd"})
      if (!have(p)) {
        missing = p;
        return;
      }
    server = new Xserver;
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (missing) GTEST_SKIP() << "skipped: " << missing << " is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(server && !server->display().empty()) << "Xvfb did not start";
  }
  static inline const char* missing = nullptr;
  static inline Xserver* server = nullptr;
  // Each view holds the cockpit link, as other test programs do: one at a time.
  linktest::LinkTurn turn;
  static std::string display() { return server->display(); }
  testsupport::TempFolder folder{"view"};
  std::vector<std::string> gauges{"--gauges", GAUGES_DIR};
};

TEST_F(View, WindowShowsTheRunSnapshotPixelForPixelAndAClickMovesTheGearLever) {
  const std::string scenario = folder.write("still.scn", [] {
    const std::string s = "panel " + kPanel + "\nset 165=1\nrun 2 s\nsnapshot still\n";
    return std::vector<uint8_t>(s.begin(), s.end());
  }());
  const auto run = testsupport::run_program(
      {PANELHOST, "run", scenario, "-o", folder.path("out"), "--gauges", GAUGES_DIR});
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const host::Image snapshot = read_png(folder.path("out/01-still.png"));
  ASSERT_GT(snapshot.width, 0);

  ViewProcess v(display(), {"--scenario", scenario, "--scale", "2", "--gauges", GAUGES_DIR});
  ASSERT_TRUE(v.wait_for("scenario done")) << v.printed();
  const std::string w = v.window(display());
  ASSERT_FALSE(w.empty()) << v.printed();
  const std::string title = output_of("DISPLAY=" + display() + " xdotool getwindowname " + w);
  EXPECT_THAT(title, testing::StartsWith("panelhost"));
  EXPECT_THAT(title, HasSubstr("still.scn"));
  // The window shows what its frames drew a moment later: under load (the sanitizer builds) that
  // moment can be long, so the test looks again until the picture holds, for 10 s at most.
  const auto settled = [&](const std::function<bool(const host::Image&)>& done) {
    host::Image shot = screenshot(display(), w);
    for (int tries = 0; tries < 100 && !done(shot); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shot = screenshot(display(), w);
    }
    return shot;
  };
  const host::Image before = settled([&](const host::Image& shot) { return differing(shot, snapshot) == 0; });
  EXPECT_EQ(differing(before, snapshot), 0)
      << before.width << "x" << before.height << " against " << snapshot.width << "x" << snapshot.height;

  // The gear lever: the gauge stands at 515,10 on the panel, the lever at 25,97 in it.
  const int lever_x = (515 + 40) * 2, lever_y = (10 + 150) * 2;
  std::system(("DISPLAY=" + display() + " xdotool mousemove --window " + w + " " + std::to_string(lever_x) +
               " " + std::to_string(lever_y) + " click 1")
                  .c_str());
  ASSERT_TRUE(v.wait_for("(mouse area)")) << v.printed();
  EXPECT_THAT(v.printed(), HasSubstr("click j4gear 40,150"));
  const host::Image after = settled([&](const host::Image& shot) { return differing(shot, before) > 500; });
  // The lever's handle moved: its box on the window changed, and nothing of the other gauges.
  int in_lever = 0, elsewhere = 0;
  for (int y = 0; y < after.height; ++y)
    for (int xx = 0; xx < after.width; ++xx)
      if (after.at(xx, y) != before.at(xx, y)) {
        const bool gear = xx >= 515 * 2 && y >= 10 * 2;
        (gear ? in_lever : elsewhere)++;
      }
  EXPECT_GT(in_lever, 500);
  EXPECT_EQ(elsewhere, 0);

  std::system(("DISPLAY=" + display() + " xdotool key --window " + w + " Escape").c_str());
  EXPECT_EQ(v.wait_exit(), 0) << v.printed();
}

TEST_F(View, StandardInputTakesScenarioCommandsAndAnswersEach) {
  // The radio panel's start-up check reads the units at its first frame: a setting already
  // waiting on the input is taken before it.
  ViewProcess v(display(), {kPanel, "--gauges", GAUGES_DIR}, "set 165=1\n");
  ASSERT_FALSE(v.window(display()).empty()) << v.printed();
  v.send("run 5 frames");
  v.send("expect link power 1");
  v.send("expect link power 0");
  v.send("expect token 165 1");
  v.send("click j4gear 40,150");
  v.send("expect event 65570");
  v.send("no such command");
  ASSERT_TRUE(v.wait_for("ok: expect event 65570")) << v.printed();
  EXPECT_THAT(v.printed(), HasSubstr("ok: set 165=1"));
  EXPECT_THAT(v.printed(), HasSubstr("ok: expect link power 1"));
  EXPECT_THAT(v.printed(), HasSubstr("FAILED stdin:4: link power is 1, not 0"));
  EXPECT_THAT(v.printed(), HasSubstr("ok: expect token 165 1"));
  ASSERT_TRUE(v.wait_for("panelhost: stdin:8:")) << v.printed();
  const std::string w = v.window(display());
  std::system(("DISPLAY=" + display() + " xdotool key --window " + w + " q").c_str());
  EXPECT_EQ(v.wait_exit(), 0) << v.printed();
  EXPECT_THAT(v.printed(), HasSubstr("power on"));  // the closing status line
}

// Replaces a file as a build does: written beside it, then renamed over it.
void replace_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  fs::rename(part, path);
}

TEST_F(View, ARewrittenModuleIsLoadedAgainInItsPlace) {
  // The gear module and its art in a folder of the test's own.
  const std::string gau = folder.path("j4gear.gau");
  fs::copy_file(testsupport::gauge_path("j4gear"), gau);
  fs::create_directories(folder.path("art"));
  fs::copy(fs::path(GAUGES_DIR) / "art" / "j4gear", folder.path("art/j4gear"), fs::copy_options::recursive);
  const auto good = testsupport::file_bytes(gau);

  ViewProcess v(display(), {gau, "--scale", "1"});
  const std::string w = v.window(display());
  ASSERT_FALSE(w.empty()) << v.printed();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const host::Image first = screenshot(display(), w);
  ASSERT_GT(first.width, 0);

  // A file that is no module: the reason is printed and shown in the gauge's place.
  replace_file(gau, {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'u', 'l', 'e'});
  ASSERT_TRUE(v.wait_for("is not a module")) << v.printed();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const host::Image broken = screenshot(display(), w);
  EXPECT_GT(differing(broken, first), first.width * first.height / 2);

  // Rebuilt: loaded, started and drawn again, as it was.
  replace_file(gau, good);
  ASSERT_TRUE(v.wait_for("reloaded j4gear")) << v.printed();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(differing(screenshot(display(), w), first), 0);

  std::system(("DISPLAY=" + display() + " xdotool key --window " + w + " Escape").c_str());
  EXPECT_EQ(v.wait_exit(), 0) << v.printed();
}

TEST(ViewWithoutDisplay, SaysSoInOneLineAndEndsWithCode1) {
  const auto r =
      testsupport::run_program({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", PANELHOST, "view"});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, testing::StartsWith("panelhost: no display"));
  EXPECT_THAT(r.err, HasSubstr("xvfb-run"));
  EXPECT_THAT(r.err, HasSubstr("panelhost run"));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
