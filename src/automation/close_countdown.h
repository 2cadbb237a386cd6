#pragma once
// The 60-second countdown of a dialog that closes itself: during the last 19
// seconds its title reads "%s: %02d秒后关闭!", at 0 it closes.

#include <functional>
#include <string>

namespace velko {

class Scheduler;

class CloseCountdown {
 public:
  static constexpr int kStartSeconds = 60;

  CloseCountdown(Scheduler& scheduler, int timerId);
  ~CloseCountdown();
  CloseCountdown(const CloseCountdown&) = delete;
  CloseCountdown& operator=(const CloseCountdown&) = delete;

  // `title` is the dialog's own title; onTitle gets the counting title,
  // onExpired is called once when the count reaches 0.
  void start(std::string title, std::function<void(const std::string&)> onTitle, std::function<void()> onExpired);
  void stop();
  bool running() const;
  int secondsLeft() const { return m_count; }

  static std::string CountdownTitle(const std::string& title, int seconds);

 private:
  void tick();

  Scheduler& m_scheduler;
  int m_timerId;
  int m_count = 0;
  std::string m_title;
  std::function<void(const std::string&)> m_onTitle;
  std::function<void()> m_onExpired;
};

}  // namespace velko
