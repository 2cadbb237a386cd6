/*
 * Counts a notice down on a repeating one-second timer and closes it at zero. The player's close
 * and the countdown both go through close(), whose m_closed check lets `closed` fire once and
 * stops the timer.
 */
#include "protocol/notice.h"

#include <cstdio>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/scheduler.h"

namespace velko {

Notice::Notice(Scheduler& scheduler, std::string text)
    : m_scheduler(scheduler), m_text(std::move(text)), m_layout(MeasureNotice(m_text)), m_title(ResourceTitle()) {
  m_scheduler.startTimer(kTimerId, 1000, true, [this] { tick(); });
}

Notice::~Notice() { m_scheduler.stopTimer(kTimerId); }

const std::string& Notice::ResourceTitle() { return gbk(u8"请注意..."); }

std::string Notice::CountdownTitle(int seconds) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", seconds);
  return ResourceTitle() + ": " + digits + gbk(u8"秒后关闭!");
}

void Notice::close() {
  if (m_closed) return;
  m_closed = true;
  m_scheduler.stopTimer(kTimerId);
  closed.notify();
}

void Notice::tick() {
  if (m_closed) return;
  --m_secondsLeft;
  if (m_secondsLeft <= 0) {
    close();
    return;
  }
  // With 60 seconds at the start, the 41st tick leaves 19 and changes the title for the first
  // time; the last title shows 01, since the tick that reaches 0 closes instead.
  if (m_secondsLeft < 20) {
    m_title = CountdownTitle(m_secondsLeft);
    titleChanged.notify(m_title);
  }
}

std::string AlertTextForWindow(std::string_view text) { return gbktext::replaceAll(text, "$$", "\r\n"); }
std::string AlertTextForTerminal(std::string_view text) { return gbktext::replaceAll(text, "$$", "\n"); }

}  // namespace velko
