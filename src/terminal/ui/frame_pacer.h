#pragma once
// The frame clock of a terminal window: text that arrives asks for a frame,
// which runs no sooner than one display frame (16 ms) after the last one, so
// any number of lines between two frames cost one repaint.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace velko {

class FramePacer {
 public:
  FramePacer(QObject* owner, std::function<void()> runFrame);

  // New text waits for the next frame (nothing when one is already due).
  void request();
  // The frame that is due now instead of at the next tick.
  void flush();
  // A frame ran: the next one is at least a frame's time away.
  void ran() { m_sinceFrame.restart(); }

 private:
  static constexpr int kFrameMs = 16;
  QTimer m_timer;
  QElapsedTimer m_sinceFrame;
  std::function<void()> m_runFrame;
};

}  // namespace velko
