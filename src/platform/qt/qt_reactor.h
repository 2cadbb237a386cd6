/*
 * Keeps at most one Watch per descriptor: watch() replaces an earlier one, and unwatch() ends it
 * and drops it from the map.
 */
#pragma once
// File-descriptor readiness on QSocketNotifier.

#include <map>
#include <memory>

#include "platform/reactor.h"

class QSocketNotifier;

namespace velko {

class QtReactor : public Reactor {
 public:
  QtReactor();
  ~QtReactor() override;
  void watch(int fd, IoEvent events, Callback callback) override;
  void unwatch(int fd) override;

 private:
  struct Watch;
  std::map<int, std::shared_ptr<Watch>> m_watches;
};

}  // namespace velko
