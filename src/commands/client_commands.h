#pragma once
// The client's own "#" commands ("#reconnect", "#closetrigger", ...), as a
// table. The trigger, timer and boss-key operations belong to other parts of
// the program; they reach us through the seams, which stay empty (and the
// command does nothing) until their owners fill them.

#include <functional>
#include <string>

namespace velko {

class ConnectionControl;
class TextDisplay;

struct ClientCommandSeams {
  std::function<void(bool)> setTriggersEnabled;
  std::function<void()> startTimers;
  std::function<void()> stopTimers;
  std::function<void()> bossHide;
  // TestTriggers(text, 1): the result text of trying a line against the triggers.
  std::function<std::string(const std::string&, int)> testTriggers;
};

class ClientCommands {
 public:
  ClientCommands(ConnectionControl& connection, TextDisplay& display) : m_connection(connection), m_display(display) {}

  ClientCommandSeams& seams() { return m_seams; }

  // True when text was a client command (and it has been carried out).
  bool Run(const std::string& text);

 private:
  void testTriggers(const std::string& text);

  ConnectionControl& m_connection;
  TextDisplay& m_display;
  ClientCommandSeams m_seams;
};

}  // namespace velko
