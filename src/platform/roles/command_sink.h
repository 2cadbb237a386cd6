#pragma once
// Sending one command line to the server.

#include <string>

namespace velko {

class CommandSink {
 public:
  virtual ~CommandSink() = default;
  // Sends one line to the server (CR LF appended); with echo it is shown in bright red.
  virtual void SendCommand(const std::string& text, bool echo) = 0;
};

}  // namespace velko
