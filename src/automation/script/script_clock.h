#pragma once
// The clock a script reads (Now, Date, Time, Timer, Randomize) and the one the
// engine bounds a run with. The Qt side gives the real one; tests a fixed one.

#include <cstdint>

namespace velko::script {

struct LocalDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class ScriptClock {
 public:
  virtual ~ScriptClock() = default;
  virtual LocalDateTime localNow() const = 0;
  // Milliseconds on a monotonic clock.
  virtual std::int64_t monotonicMs() const = 0;
};

}  // namespace velko::script
