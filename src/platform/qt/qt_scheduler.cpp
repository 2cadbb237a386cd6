/*
 * Runs numbered timers, one QTimer per number in a shared map, beside a clock started at
 * construction. Starting a number again replaces its timer; a single shot takes itself out of the
 * map as it fires.
 */
#include "platform/qt/qt_scheduler.h"

#include <QTimer>

namespace velko {

QtScheduler::QtScheduler() { m_clock.start(); }
QtScheduler::~QtScheduler() = default;

void QtScheduler::startTimer(int id, int intervalMs, bool repeating, Callback callback) {
  auto& slot = m_timers[id];
  if (slot) slot->stop();
  // A fresh QTimer per start: the previous callback can never fire late.
  slot = std::make_unique<QTimer>();
  slot->setSingleShot(!repeating);
  slot->setInterval(intervalMs);
  slot->setTimerType(intervalMs < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer);
  QTimer* timer = slot.get();
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, repeating, cb = std::move(callback)]() {
    if (!repeating) {
      // Keep the callback alive while it runs even if it restarts this number.
      auto keep = cb;
      // The entry goes before the callback runs, so the callback sees this number as inactive and
      // can start it again without destroying the QTimer that is still emitting.
      auto it = m_timers.find(id);
      std::unique_ptr<QTimer> self;
      if (it != m_timers.end() && it->second.get() == timer) {
        self = std::move(it->second);
        m_timers.erase(it);
      }
      keep();
      if (self) self.release()->deleteLater();
      return;
    }
    cb();
  });
  timer->start();
}

void QtScheduler::stopTimer(int id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return;
  it->second->stop();
  // Deletion is deferred because a callback may stop its own timer.
  it->second.release()->deleteLater();
  m_timers.erase(it);
}

bool QtScheduler::isTimerActive(int id) const {
  auto it = m_timers.find(id);
  return it != m_timers.end() && it->second->isActive();
}

std::int64_t QtScheduler::nowMs() const { return m_clock.elapsed(); }

}  // namespace velko
