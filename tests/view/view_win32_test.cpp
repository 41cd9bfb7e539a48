// panelhost view in the Windows build: the window the gauges look for (class "FS98MAIN") is
// there, and a click on the gear lever moves it. Run under Wine on an X server (see
// CMakeLists.txt).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/support/link_support.h"

using testing::HasSubstr;

namespace {

// A desktop of the test's own: under Wine a new desktop is drawn on the display of the process that
// makes it, whatever display an older desktop of the same Wine prefix was made on.
char* desktop_name() {
  static std::string name = "panelhost_view_test_" + std::to_string(GetCurrentProcessId());
  return name.data();
}

HDESK own_desktop() {
  static HDESK d = [] {
    // Wine makes a named desktop as large as its Explorer entry says (else smaller than the
    // panel at scale 2); the test removes the entry when it ends.
    const char size[] = "1600x1000";
    RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", desktop_name(), REG_SZ, size,
                    sizeof size);
    HDESK made = CreateDesktopA(desktop_name(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (made) SetThreadDesktop(made);
    return made;
  }();
  return d;
}

// panelhost view with its standard input and output on pipes.
class ViewProcess {
 public:
  explicit ViewProcess(const std::string& args) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE in_read = nullptr, out_write = nullptr;
    if (!CreatePipe(&in_read, &in_, &sa, 0) || !CreatePipe(&out_, &out_write, &sa, 0)) return;
    SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_read;
    si.hStdOutput = out_write;
    si.hStdError = out_write;
    si.lpDesktop = desktop_name();
    std::string command = std::string("\"") + PANELHOST + "\" view " + args;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_))
      CloseHandle(pi_.hThread);
    CloseHandle(in_read);
    CloseHandle(out_write);
  }
  ~ViewProcess() {
    if (pi_.hProcess) {
      if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 9);
      CloseHandle(pi_.hProcess);
    }
    if (in_) CloseHandle(in_);
    if (out_) CloseHandle(out_);
  }

  void send(const std::string& line) {
    DWORD n = 0;
    const std::string l = line + "\n";
    WriteFile(in_, l.data(), DWORD(l.size()), &n, nullptr);
  }

  // Reads what it printed until text is in it or the time is up.
  bool wait_for(const std::string& text, DWORD ms = 30000) {
    const DWORD end = GetTickCount() + ms;
    while (printed_.find(text) == std::string::npos) {
      if (GetTickCount() > end) return false;
      read_some();
      Sleep(20);
    }
    return true;
  }

  int wait_exit(DWORD ms = 30000) {
    const DWORD end = GetTickCount() + ms;
    while (WaitForSingleObject(pi_.hProcess, 20) == WAIT_TIMEOUT && GetTickCount() < end) read_some();
    read_some();
    DWORD code = 0;
    if (!GetExitCodeProcess(pi_.hProcess, &code) || code == STILL_ACTIVE) return -1;
    return int(code);
  }

  const std::string& printed() const { return printed_; }
  DWORD pid() const { return pi_.dwProcessId; }

 private:
  void read_some() {
    DWORD waiting = 0;
    while (PeekNamedPipe(out_, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
      char buf[4096];
      DWORD n = 0;
      if (!ReadFile(out_, buf, sizeof buf, &n, nullptr) || n == 0) return;
      printed_.append(buf, n);
    }
  }

  PROCESS_INFORMATION pi_{};
  HANDLE in_ = nullptr, out_ = nullptr;
  std::string printed_;
};

HWND view_window(ViewProcess& v) {
  for (int i = 0; i < 300; ++i) {
    for (HWND w = FindWindowA("FS98MAIN", nullptr); w; w = FindWindowExA(nullptr, w, "FS98MAIN", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == v.pid() && IsWindowVisible(w)) return w;
    }
    v.wait_for("\n\n", 100);  // reads what it printed meanwhile
  }
  return nullptr;
}

TEST(ViewWindows, TheFs98MainWindowTakesAClickOnTheGearLever) {
  linktest::LinkTurn turn;
  ASSERT_NE(own_desktop(), nullptr);
  const std::string panel = std::string("Z:") + TEST_SOURCE_DIR + "/../panels/q90/panel.cfg";
  ViewProcess v("\"" + panel + "\" --scale 2 --gauges \"" + GAUGES_DIR + "\"");
  const HWND w = view_window(v);
  ASSERT_NE(w, nullptr) << v.printed();
  char title[256] = {};
  GetWindowTextA(w, title, sizeof title);
  EXPECT_THAT(title, testing::StartsWith("panelhost"));
  EXPECT_THAT(title, HasSubstr("panel.cfg"));
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 645 * 2);

  v.send("expect image j4gear 1 1");
  ASSERT_TRUE(v.wait_for("ok: expect image j4gear 1 1")) << v.printed();
  // The gear lever: the gauge stands at 515,10 on the panel, the lever at 25,97 in it.
  const LPARAM at = MAKELPARAM((515 + 40) * 2, (10 + 150) * 2);
  PostMessageA(w, WM_MOUSEMOVE, 0, at);
  PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(w, WM_LBUTTONUP, 0, at);
  ASSERT_TRUE(v.wait_for("(mouse area)")) << v.printed();
  EXPECT_THAT(v.printed(), HasSubstr("click j4gear 40,150"));
  v.send("expect image j4gear 1 0");
  ASSERT_TRUE(v.wait_for("ok: expect image j4gear 1 0")) << v.printed();

  PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(v.wait_exit(), 0) << v.printed();
  RegDeleteKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", desktop_name());
}

}  // namespace
