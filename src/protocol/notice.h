#pragma once
// A notice the server asked for ("alert"): its text, its size, and the
// countdown that closes it. Sixty seconds after it opens it closes itself;
// during the last 19 its title reads "请注意...: %02d秒后关闭!". The window
// shows the title and closes when `closed` fires, which happens once, by the
// countdown or by the player.

#include <string>
#include <string_view>

#include "common/signal.h"
#include "protocol/notice_layout.h"

namespace velko {

class Scheduler;

class Notice {
 public:
  static constexpr int kTimerId = 10;
  static constexpr int kSeconds = 60;

  // `scheduler` is the window's own; the countdown starts at once.
  Notice(Scheduler& scheduler, std::string text);
  ~Notice();
  Notice(const Notice&) = delete;
  Notice& operator=(const Notice&) = delete;

  const std::string& text() const { return m_text; }
  const NoticeLayout& layout() const { return m_layout; }
  // The window's title now (GBK).
  const std::string& title() const { return m_title; }
  int secondsLeft() const { return m_secondsLeft; }
  bool isClosed() const { return m_closed; }

  // The player closed it.
  void close();

  Signal<const std::string&> titleChanged;
  Signal<> closed;

  static const std::string& ResourceTitle();
  static std::string CountdownTitle(int seconds);

 private:
  void tick();

  Scheduler& m_scheduler;
  std::string m_text;
  NoticeLayout m_layout;
  std::string m_title;
  int m_secondsLeft = kSeconds;
  bool m_closed = false;
};

// The "alert" text with its "$$" line marks made into CR LF for the notice
// window, or into LF for a line of the terminal.
std::string AlertTextForWindow(std::string_view text);
std::string AlertTextForTerminal(std::string_view text);

}  // namespace velko
