#pragma once
// How text enters the terminal: queued with AppendOutput, shown by FlushOutput.

#include <string>

namespace velko {

class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  virtual void AppendOutput(const std::string& text, bool newline, bool flush) = 0;
  virtual void FlushOutput() = 0;
};

}  // namespace velko
