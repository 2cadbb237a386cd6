#pragma once
// Numbered timers, called back on the UI thread. Timer numbers are scoped to
// one Scheduler (the frame has one, each self-closing dialog has its own), as
// window timers are scoped to their window. Starting a number that runs
// replaces it.

#include <cstdint>
#include <functional>

namespace velko {

class Scheduler {
 public:
  using Callback = std::function<void()>;
  virtual ~Scheduler() = default;

  virtual void startTimer(int id, int intervalMs, bool repeating, Callback callback) = 0;
  virtual void stopTimer(int id) = 0;
  virtual bool isTimerActive(int id) const = 0;
  // Milliseconds on a monotonic clock (the manual clock in tests).
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace velko
