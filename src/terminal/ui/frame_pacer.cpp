/*
 * Delays and merges frame requests with one single-shot timer, while flush runs the frame
 * directly.
 */
#include "terminal/ui/frame_pacer.h"

#include <algorithm>

namespace velko {

FramePacer::FramePacer(QObject* owner, std::function<void()> runFrame) : m_runFrame(std::move(runFrame)) {
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, owner, [this] { m_runFrame(); });
  m_sinceFrame.start();
}

void FramePacer::request() {
  if (m_timer.isActive()) return;
  // A request 5 ms after the last frame waits 11 ms; after 40 ms it waits 0.
  const auto wait = std::max<qint64>(0, kFrameMs - m_sinceFrame.elapsed());
  m_timer.start(static_cast<int>(wait));
}

void FramePacer::flush() {
  m_timer.stop();
  m_runFrame();
}

}  // namespace velko
