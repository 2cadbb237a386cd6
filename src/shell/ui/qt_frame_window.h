#pragma once
// The main window behind the tray services, and two rules of the frame:
// whenever it becomes the active window (not minimised) the command input
// takes the keyboard, and minimising hides it when the tray can bring it back.

#include <QObject>
#include <functional>

#include "shell/frame_window.h"

class QWidget;

namespace velko {

class QtFrameWindow : public QObject, public FrameWindow {
 public:
  // focusInput puts the keyboard into the command input.
  QtFrameWindow(QWidget& window, std::function<void()> focusInput);
  ~QtFrameWindow() override;

  // Asked on each minimise: true hides the window instead.
  void setHidesOnMinimise(std::function<bool()> hides) { m_hidesOnMinimise = std::move(hides); }

  bool isVisible() const override;
  void hide() override;
  void show() override;
  void minimise() override;
  void activate() override;
  void focusInput() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_window;
  std::function<void()> m_focusInput;
  std::function<bool()> m_hidesOnMinimise;
};

}  // namespace velko
