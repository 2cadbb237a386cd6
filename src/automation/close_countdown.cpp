/*
 * Runs a dialog's closing countdown on a repeating one-second scheduler timer. Each tick lowers
 * the count, hands out a counting title near the end, and at 0 stops the timer before calling the
 * expiry callback.
 */
#include "automation/close_countdown.h"

#include <cstdio>

#include "common/text_codec.h"
#include "platform/scheduler.h"

namespace velko {

CloseCountdown::CloseCountdown(Scheduler& scheduler, int timerId) : m_scheduler(scheduler), m_timerId(timerId) {}

// The timer's callback captures this, so it must not outlive the object.
CloseCountdown::~CloseCountdown() { stop(); }

void CloseCountdown::start(std::string title, std::function<void(const std::string&)> onTitle,
                           std::function<void()> onExpired) {
  m_title = std::move(title);
  m_onTitle = std::move(onTitle);
  m_onExpired = std::move(onExpired);
  m_count = kStartSeconds;
  m_scheduler.startTimer(m_timerId, 1000, true, [this] { tick(); });
}

void CloseCountdown::stop() { m_scheduler.stopTimer(m_timerId); }

bool CloseCountdown::running() const { return m_scheduler.isTimerActive(m_timerId); }

std::string CloseCountdown::CountdownTitle(const std::string& title, int seconds) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", seconds);
  return title + ": " + digits + gbk(u8"秒后关闭!");
}

void CloseCountdown::tick() {
  --m_count;
  if (m_count > 0) {
    if (m_count < 20 && m_onTitle) m_onTitle(CountdownTitle(m_title, m_count));
    return;
  }
  // The timer repeats, so without this the count would fall below 0 and onExpired would be called
  // again.
  stop();
  if (m_onExpired) m_onExpired();
}

}  // namespace velko
