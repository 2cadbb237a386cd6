#pragma once
// A manual clock: timers fire only when the test advances time.

#include <map>

#include "platform/scheduler.h"

namespace velko::test {

class ManualScheduler : public Scheduler {
 public:
  void startTimer(int id, int intervalMs, bool repeating, Callback callback) override;
  void stopTimer(int id) override;
  bool isTimerActive(int id) const override;
  std::int64_t nowMs() const override { return m_now; }

  // Moves the clock forward, firing every due timer in time order.
  void advance(std::int64_t ms);
  int intervalOf(int id) const;

 private:
  struct Timer {
    std::int64_t due;
    int interval;
    bool repeating;
    Callback callback;
    std::uint64_t generation;
  };
  std::map<int, Timer> m_timers;
  std::int64_t m_now = 0;
  std::uint64_t m_generation = 0;
};

}  // namespace velko::test
