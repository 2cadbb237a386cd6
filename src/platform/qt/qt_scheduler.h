/*
 * Holds at most one QTimer per number and measures time from its own construction, not from the
 * time of day.
 */
#pragma once
// Numbered timers on QTimer.

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <memory>

#include "platform/scheduler.h"

class QTimer;

namespace velko {

class QtScheduler : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  void startTimer(int id, int intervalMs, bool repeating, Callback callback) override;
  void stopTimer(int id) override;
  bool isTimerActive(int id) const override;
  std::int64_t nowMs() const override;

 private:
  // An entry lasts until stopTimer(), a restart or a single shot's firing.
  std::map<int, std::unique_ptr<QTimer>> m_timers;
  QElapsedTimer m_clock;
};

}  // namespace velko
