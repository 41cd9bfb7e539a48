// The live view on Linux: an SDL2 window drawn through its surface (no scaling by SDL, so the
// window holds exactly the picture given), and the substitute sound device's mix out through SDL
// audio, a frame's worth after each frame.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cockpit/cockpit.h"
#include "host/view/view_platform.h"
#include "platform/recording.h"

namespace host::view {
namespace {

constexpr uint32_t kRate = Cockpit::kSoundRate;
constexpr uint32_t kStartAfter = kRate / 6;  // queued before playing starts: frames come unevenly
constexpr uint32_t kMostQueued = kRate / 2;  // more than this is dropped: the view fell behind

// A 16 x 16 arrow pointing up or down, as the simulator's knob cursors.
SDL_Cursor* arrow_cursor(bool up) {
  uint8_t data[32] = {}, mask[32] = {};
  for (int row = 0; row < 16; ++row) {
    const int y = up ? row : 15 - row;
    int from = 7 - row / 2, to = 8 + row / 2;  // the head
    if (row >= 8) from = 5, to = 10;           // the shaft
    for (int x = from; x <= to; ++x) {
      mask[y * 2 + x / 8] |= uint8_t(0x80 >> (x % 8));
      if (x > from && x < to) data[y * 2 + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return SDL_CreateCursor(data, mask, 16, 16, 7, up ? 0 : 15);
}

class SdlScreen final : public Screen {
 public:
  ~SdlScreen() override {
    for (SDL_Cursor* c : cursors_)
      if (c) SDL_FreeCursor(c);
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool open(const std::string& title, std::string& why) {
    // Only a desktop's display will do: SDL's other video drivers draw where nobody looks.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
      why = "DISPLAY is not set";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && *x11 ? "x11" : "wayland");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C ends the process as elsewhere
    // The window's own surface, not one behind a GPU renderer: the picture goes up as it is, and
    // a machine without a GPU does not emulate one for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
      return false;
    }
    title_ = title;  // the window is made at its size once the first picture is known
    cursors_[int(Cursor::arrow)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[int(Cursor::up)] = arrow_cursor(true);
    cursors_[int(Cursor::down)] = arrow_cursor(false);
    cursors_[int(Cursor::hand)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    open_audio();
    return true;
  }

  void show(const Image& picture) override {
    if (!window_) {
      window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 picture.width, picture.height, 0);
      if (!window_) {
        throw std::runtime_error(std::string("the view's window cannot be made: ") + SDL_GetError());
      }
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != picture.width || h != picture.height) {
      // Centred again, so that a larger scale does not push it off the screen.
      SDL_SetWindowSize(window_, picture.width, picture.height);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->w != picture.width || s->h != picture.height) return;  // drawn at the next frame
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGB24, picture.pixels.data(),
                      picture.width * 3, s->format->format, s->pixels, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window_);
  }

  void set_title(const std::string& title) override {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
  }

  void set_cursor(Cursor c) override {
    if (SDL_Cursor* cursor = cursors_[int(c)]) SDL_SetCursor(cursor);
  }

  bool next_input(Input& in) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      in = Input{};
      switch (e.type) {
        case SDL_QUIT: in.kind = Input::Kind::close; return true;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            in.kind = Input::Kind::close;
            return true;
          }
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window_);
          break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          in.key = key_char(e.key.keysym.sym);
          if (!in.key) break;
          in.kind = Input::Kind::key;
          return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button != SDL_BUTTON_LEFT) break;
          in.kind = e.type == SDL_MOUSEBUTTONDOWN ? Input::Kind::press : Input::Kind::release;
          in.x = e.button.x, in.y = e.button.y;
          return true;
        case SDL_MOUSEMOTION:
          in.kind = Input::Kind::move;
          in.x = e.motion.x, in.y = e.motion.y;
          return true;
        default: break;
      }
    }
    return false;
  }

  // What the device played during the frame: the cockpit's recording, mixed, then forgotten, so
  // that a view of any length keeps one frame of sound.
  void frame_sound() override {
    if (!audio_) {
      platform::recording::stop();
      return;
    }
    const uint64_t now = platform::recording::now_ns();
    std::vector<int16_t> mix = platform::recording::take(kRate);
    const uint64_t due = now * kRate / 1000000000u;
    if (!started_clock_) {
      started_clock_ = true;
      last_sample_ = due;  // the recording began with the cockpit, before the first look
    }
    mix.resize(size_t(due - std::min(due, last_sample_)), 0);
    last_sample_ = due;
    if (SDL_GetQueuedAudioSize(audio_) > kMostQueued * 2) SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, mix.data(), uint32_t(mix.size() * 2));
    if (!playing_ && SDL_GetQueuedAudioSize(audio_) >= kStartAfter * 2) {
      SDL_PauseAudioDevice(audio_, 0);
      playing_ = true;
    }
  }

 private:
  void open_audio() {
    // ALSA is asked only where the machine has a sound card: without one its library prints
    // its failure at length, where one line says it all.
    std::FILE* cards = std::fopen("/proc/asound/cards", "r");
    char first[128] = "";
    const bool alsa = cards && std::fgets(first, sizeof first, cards) && !std::strstr(first, "no soundcards");
    if (cards) std::fclose(cards);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, alsa ? "pulseaudio,pipewire,alsa" : "pulseaudio,pipewire");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "panelhost: no audio device (%s): the view runs silent\n", SDL_GetError());
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = int(kRate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_)
      std::fprintf(stderr, "panelhost: no audio device (%s): the view runs silent\n", SDL_GetError());
  }

  static char key_char(SDL_Keycode k) {
    switch (k) {
      case SDLK_ESCAPE: return 27;
      case SDLK_SPACE: return ' ';
      case SDLK_PERIOD: return '.';
      case SDLK_n: return 'n';
      case SDLK_PLUS:
      case SDLK_EQUALS:
      case SDLK_KP_PLUS: return '+';
      case SDLK_MINUS:
      case SDLK_KP_MINUS: return '-';
      case SDLK_s: return 's';
      case SDLK_r: return 'r';
      case SDLK_q: return 'q';
      default: return 0;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursors_[4] = {};
  SDL_AudioDeviceID audio_ = 0;
  std::string title_;
  bool playing_ = false;
  bool started_clock_ = false;
  uint64_t last_sample_ = 0;
};

class StdinConsole final : public Console {
 public:
  bool next_line(std::string& line) override {
    for (;;) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      if (closed_) return false;
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return false;
      char buf[4096];
      const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        closed_ = true;  // the end of the input: the window goes on
        if (!pending_.empty()) pending_ += '\n';
        continue;
      }
      pending_.append(buf, size_t(n));
      if (pending_.size() > (1u << 20)) pending_.clear();  // a line without end is not a command
    }
  }

 private:
  std::string pending_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<Screen> open_screen(const std::string& title, std::string& why) {
  auto s = std::make_unique<SdlScreen>();
  if (!s->open(title, why)) return nullptr;
  return s;
}

std::unique_ptr<Console> open_console() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return std::make_unique<StdinConsole>();
}

}  // namespace host::view
