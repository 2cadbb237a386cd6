#pragma once
// The script clock on Qt: local wall time and a monotonic timer.

#include <QElapsedTimer>

#include "automation/script/script_clock.h"

namespace velko {

class QtScriptClock : public script::ScriptClock {
 public:
  QtScriptClock();
  script::LocalDateTime localNow() const override;
  std::int64_t monotonicMs() const override;

 private:
  QElapsedTimer m_timer;
};

}  // namespace velko
