#pragma once
// What the live view needs of a platform, one thin file each (view_sdl.cpp, view_win32.cpp): a
// window that shows a picture and reports input, the sound of the frame just run, and standard
// input read without blocking.
#include <cstdint>
#include <memory>
#include <string>

#include "host/core/image.h"

namespace host::view {

enum class Cursor { arrow, up, down, hand };

struct Input {
  enum class Kind { none, close, key, press, release, move } kind = Kind::none;
  char key = 0;      // the character typed; 27 for Escape
  int x = 0, y = 0;  // window pixels, for the mouse
};

class Screen {
 public:
  virtual ~Screen() = default;
  // Shows the picture pixel for pixel; the window takes its size.
  virtual void show(const Image& picture) = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_cursor(Cursor c) = 0;
  // The next input since the last call; false when there is none.
  virtual bool next_input(Input& in) = 0;
  // Called after each frame the cockpit ran: the sound it made goes out (where the platform
  // does not already play it).
  virtual void frame_sound() = 0;
};

// The window, titled; nullptr with the reason in why where there is no display. Notes (such
// as running silent) are printed once, here.
std::unique_ptr<Screen> open_screen(const std::string& title, std::string& why);

// Standard input, a line at a time, without waiting. Opening it also makes standard output reach a
// pipe line by line, as the answers are printed.
class Console {
 public:
  virtual ~Console() = default;
  // The next whole line, if one has come.
  virtual bool next_line(std::string& line) = 0;
};
std::unique_ptr<Console> open_console();

}  // namespace host::view
