#pragma once
// Handing a command string (";" separators, "#" repetitions and waits, alias
// names) to the sender's worker, which sends it in order and in time.

#include <string>

namespace velko {

class CommandQueue {
 public:
  virtual ~CommandQueue() = default;
  virtual void QueueCommandString(const std::string& text) = 0;
};

}  // namespace velko
