#pragma once
// A plain text view that stands where the terminal goes when the terminal
// view cannot be built (and in the frame's own tests).

#include <QPlainTextEdit>

#include "terminal/terminal_output.h"

namespace velko {

class StandInTerminal : public QPlainTextEdit, public TerminalOutput {
 public:
  explicit StandInTerminal(QWidget* parent = nullptr);
  void AppendOutput(const std::string& text, bool newline, bool flush) override;
  void FlushOutput() override;

 private:
  std::string m_pending;
};

}  // namespace velko
