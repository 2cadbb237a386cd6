#pragma once
// Putting the client's own text into the terminal, shown as it is or taken
// through the line pipeline like a line from the server.

#include <string>

namespace velko {

class TextDisplay {
 public:
  virtual ~TextDisplay() = default;
  // Puts text into the terminal (and the session log).
  virtual void ShowText(const std::string& text, bool newline, bool flush) = 0;
  // Runs a line through the whole line pipeline as if the server had sent it.
  virtual void ProcessLine(const std::string& text, bool newline, bool flush) = 0;
};

}  // namespace velko
