#pragma once
// Handing a command string (";" separators, "#" repetitions and waits, alias
// names) to the sender's worker, which sends it in order and in time.

#include <string>

namespace velko {

class CommandQueue {
 public:
  virtual ~CommandQueue() = default;
  virtual void QueueCommandString(const std::string& text) = 0;
  // Nothing is queued or running: a string handed over now would go out at
  // once, so a plain command of it may as well be sent by the caller.
  virtual bool queueIdle() const { return false; }
};

}  // namespace velko
