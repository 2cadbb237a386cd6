#pragma once
// A poll() loop that tests run by hand.

#include <chrono>
#include <functional>
#include <map>

#include "platform/reactor.h"

namespace velko::test {

class PollReactor : public Reactor {
 public:
  void watch(int fd, IoEvent events, Callback callback) override;
  void unwatch(int fd) override;

  // One poll of at most timeoutMs; dispatches what is ready. Returns the number dispatched.
  int runOnce(int timeoutMs);
  // Polls until done() holds or the time is up; returns done().
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));
  bool empty() const { return m_watches.empty(); }

 private:
  struct Watch {
    IoEvent events;
    Callback callback;
  };
  std::map<int, Watch> m_watches;
};

}  // namespace velko::test
