#pragma once
// The received chat records that wait for the player, oldest first. One
// object for the whole run: records survive the end of a connection and wait
// until they are opened or the program ends.

#include <cstddef>
#include <deque>
#include <string>

namespace velko {

class ChatWindows;

class IncomingMessageQueue {
 public:
  explicit IncomingMessageQueue(ChatWindows& windows);

  void append(std::string record);
  std::size_t count() const { return m_records.size(); }
  bool empty() const { return m_records.empty(); }
  const std::deque<std::string>& records() const { return m_records; }

  // Removes and returns the oldest record; empty text when none waits.
  std::string TakeNextIncomingMessage();
  // Opens the oldest record in a new chat window in receive mode; nothing
  // when none waits.
  void ShowNextIncomingMessage();

 private:
  ChatWindows& m_windows;
  std::deque<std::string> m_records;
};

}  // namespace velko
