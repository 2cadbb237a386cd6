/*
 * Waits by running a nested event loop that a single-shot timer or cancel() ends.
 */
#include "commands/ui/pumping_sleep.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace velko {

void PumpingSleep::sleep(std::int64_t ms) {
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // QTimer takes an int, so a longer wait is cut to the largest int instead of overflowing.
  timer.start(static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
  // Set only while the loop runs; at other times cancel() does nothing.
  m_loop = &loop;
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  m_loop = nullptr;
}

void PumpingSleep::cancel() {
  if (m_loop) m_loop->quit();
}

std::function<void()> PumpingSleep::StopPumpFor(QObject* uiObject) {
  QPointer<QObject> target(uiObject);
  return [target] {
    // Delivers just the queued calls, and nothing once the object is destroyed.
    if (target) QCoreApplication::sendPostedEvents(target, QEvent::MetaCall);
  };
}

}  // namespace velko
