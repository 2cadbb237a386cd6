#pragma once
// Running a client "#" command such as "#reconnect".

#include <string>

namespace velko {

class ClientCommandRunner {
 public:
  virtual ~ClientCommandRunner() = default;
  virtual void RunClientCommand(const std::string& text) = 0;
};

}  // namespace velko
