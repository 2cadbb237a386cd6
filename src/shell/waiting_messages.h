#pragma once
// The instant messages that wait to be read, as the tray and the message key
// see them: the queue and its blinking indicator.

namespace velko {

class WaitingMessages {
 public:
  virtual ~WaitingMessages() = default;
  virtual bool empty() const = 0;
  // Shows the oldest waiting message and takes it from the queue; nothing when none waits.
  virtual void showNext() = 0;
  virtual void startIndicator() = 0;
  virtual void stopIndicator() = 0;
};

// Where no message queue is wired: nothing ever waits.
class NoWaitingMessages : public WaitingMessages {
 public:
  bool empty() const override { return true; }
  void showNext() override {}
  void startIndicator() override {}
  void stopIndicator() override {}
};

}  // namespace velko
