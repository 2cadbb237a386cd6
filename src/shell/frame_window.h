#pragma once
// The main window as the tray and the hide keys see it.

namespace velko {

class FrameWindow {
 public:
  virtual ~FrameWindow() = default;
  virtual bool isVisible() const = 0;
  virtual void hide() = 0;
  virtual void show() = 0;
  // Out of the way without hiding: the task bar brings it back.
  virtual void minimise() = 0;
  // Raises the window and gives it the keyboard.
  virtual void activate() = 0;
  virtual void focusInput() = 0;
};

}  // namespace velko
