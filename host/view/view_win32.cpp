// The live view on Windows: a plain window of the class "FS98MAIN", the class the gauges look
// for, so that their DirectSound cooperative level gets a real window as in the simulator; drawn
// with GDI from a copy of the picture. The gauges' sound goes out through DirectSound itself.
#include <windows.h>

#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/view/view_platform.h"

namespace host::view {
namespace {

constexpr char kClassName[] = "FS98MAIN";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class Win32Screen final : public Screen {
 public:
  ~Win32Screen() override {
    if (window_) DestroyWindow(window_);
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
  }

  bool open(const std::string& title, std::string& why) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Win32Screen::procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) {
      why = "the window class FS98MAIN cannot be registered (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    window_ = CreateWindowA(kClassName, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 64, 64, nullptr,
                            nullptr, wc.hInstance, nullptr);
    if (!window_) {
      why = "the window cannot be made (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    cursors_[int(Cursor::arrow)] = LoadCursorA(nullptr, IDC_ARROW);
    cursors_[int(Cursor::up)] = LoadCursorA(nullptr, IDC_UPARROW);
    cursors_[int(Cursor::down)] = LoadCursorA(nullptr, IDC_SIZENS);
    cursors_[int(Cursor::hand)] = LoadCursorA(nullptr, IDC_HAND);
    cursor_ = cursors_[0];
    return true;
  }

  void show(const Image& picture) override {
    width_ = picture.width;
    height_ = picture.height;
    // 32-bit rows, blue-green-red, top row first: what SetDIBitsToDevice takes as it is.
    bits_.resize(size_t(width_) * height_);
    for (size_t i = 0; i < bits_.size(); ++i) {
      const Rgb p = picture.pixels[i];
      bits_[i] = uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
    }
    // The frame's size is the window manager's to say (Wine's differs from the estimate): set,
    // look at the client area, and correct by what it lacks.
    for (int attempt = 0; attempt < 3; ++attempt) {
      RECT client{}, outer{};
      GetClientRect(window_, &client);
      if (client.right == width_ && client.bottom == height_) break;
      GetWindowRect(window_, &outer);
      SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left + width_ - client.right,
                   outer.bottom - outer.top + height_ - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    }
    if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNORMAL);
    if (HDC dc = GetDC(window_)) {
      paint(dc);
      ReleaseDC(window_, dc);
    }
  }

  void set_title(const std::string& title) override { SetWindowTextA(window_, title.c_str()); }

  void set_cursor(Cursor c) override {
    cursor_ = cursors_[int(c)];
    SetCursor(cursor_);
  }

  bool next_input(Input& in) override {
    MSG m;
    while (inputs_.empty() && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (inputs_.empty()) return false;
    in = inputs_.front();
    inputs_.pop_front();
    return true;
  }

  void frame_sound() override {}

 private:
  void paint(HDC dc) {
    if (bits_.empty()) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width_;
    bi.bmiHeader.biHeight = -height_;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, DWORD(width_), DWORD(height_), 0, 0, 0, UINT(height_), bits_.data(), &bi,
                      DIB_RGB_COLORS);
  }

  static LRESULT CALLBACK procedure(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Win32Screen*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (!self) return DefWindowProcA(w, msg, wp, lp);
    Input in;
    const int x = short(LOWORD(lp)), y = short(HIWORD(lp));
    switch (msg) {
      case WM_CLOSE: in.kind = Input::Kind::close; break;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        self->paint(dc);
        EndPaint(w, &ps);
        return 0;
      }
      case WM_KEYDOWN:
        if (wp != VK_ESCAPE) return DefWindowProcA(w, msg, wp, lp);
        in.kind = Input::Kind::key, in.key = 27;
        break;
      case WM_CHAR: in.kind = Input::Kind::key, in.key = char(wp); break;
      case WM_LBUTTONDOWN:
        SetCapture(w);
        in.kind = Input::Kind::press, in.x = x, in.y = y;
        break;
      case WM_LBUTTONUP:
        ReleaseCapture();
        in.kind = Input::Kind::release, in.x = x, in.y = y;
        break;
      case WM_MOUSEMOVE: in.kind = Input::Kind::move, in.x = x, in.y = y; break;
      case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
          SetCursor(self->cursor_);
          return TRUE;
        }
        return DefWindowProcA(w, msg, wp, lp);
      default: return DefWindowProcA(w, msg, wp, lp);
    }
    self->inputs_.push_back(in);
    return 0;
  }

  HWND window_ = nullptr;
  HCURSOR cursors_[4] = {};
  HCURSOR cursor_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> bits_;
  std::deque<Input> inputs_;
};

// Standard input read by a thread of its own (a console or pipe cannot be asked whether a line
// waits); the lines meet the view's loop in a queue. The thread may still wait for input when
// the process ends, so what it shares lives as long as either side.
class ThreadConsole final : public Console {
 public:
  ThreadConsole() : shared_(std::make_shared<Shared>()) {
    std::thread([s = shared_] {
      std::string line;
      while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::lock_guard g(s->lock);
        s->lines.push_back(line);
      }
    }).detach();
  }

  bool next_line(std::string& line) override {
    std::lock_guard g(shared_->lock);
    if (shared_->lines.empty()) return false;
    line = std::move(shared_->lines.front());
    shared_->lines.pop_front();
    return true;
  }

 private:
  struct Shared {
    std::mutex lock;
    std::deque<std::string> lines;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<Screen> open_screen(const std::string& title, std::string& why) {
  auto s = std::make_unique<Win32Screen>();
  if (!s->open(title, why)) return nullptr;
  return s;
}

std::unique_ptr<Console> open_console() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // the C runtime has no line buffering
  return std::make_unique<ThreadConsole>();
}

}  // namespace host::view
