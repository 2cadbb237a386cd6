#pragma once
// Readiness of file descriptors, called back on the UI thread.

#include <functional>

namespace velko {

enum class IoEvent : unsigned { None = 0, Read = 1, Write = 2 };
inline IoEvent operator|(IoEvent a, IoEvent b) { return IoEvent(unsigned(a) | unsigned(b)); }
inline bool hasEvent(IoEvent set, IoEvent e) { return (unsigned(set) & unsigned(e)) != 0; }

class Reactor {
 public:
  using Callback = std::function<void(int fd, IoEvent ready)>;
  virtual ~Reactor() = default;

  // Watches fd for the given events; calls back with the events that are ready.
  // Watching a watched fd again replaces its events and callback.
  virtual void watch(int fd, IoEvent events, Callback callback) = 0;
  virtual void unwatch(int fd) = 0;
};

}  // namespace velko
