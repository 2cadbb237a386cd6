#pragma once
// Runs a function on the UI thread and waits for it (the worker's synchronous
// frame commands). Called on the UI thread itself, it runs the function at once.

#include <functional>

namespace velko {

class UiThread {
 public:
  virtual ~UiThread() = default;
  virtual void runAndWait(const std::function<void()>& task) = 0;
};

}  // namespace velko
