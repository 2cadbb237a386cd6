/*
 * Supplies local wall time, and milliseconds counted from the clock's construction.
 */
#include "automation/script/ui/qt_script_clock.h"

#include <QDateTime>

namespace velko {

QtScriptClock::QtScriptClock() { m_timer.start(); }

script::LocalDateTime QtScriptClock::localNow() const {
  // Read once, so midnight cannot fall between the date and the time.
  QDateTime now = QDateTime::currentDateTime();
  QDate d = now.date();
  QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

std::int64_t QtScriptClock::monotonicMs() const { return m_timer.elapsed(); }

}  // namespace velko
