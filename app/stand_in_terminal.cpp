/*
 * Gathers output in a pending string and, on flush, adds it to a read-only view that keeps the
 * newest 5000 blocks.
 */
#include "stand_in_terminal.h"

#include "platform/qt/qt_text.h"

namespace velko {

StandInTerminal::StandInTerminal(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setMaximumBlockCount(5000);
}

void StandInTerminal::AppendOutput(const std::string& text, bool newline, bool flush) {
  m_pending += text;
  if (newline) m_pending += '\n';
  if (flush) FlushOutput();
}

void StandInTerminal::FlushOutput() {
  if (m_pending.empty()) return;
  std::string t;
  t.swap(m_pending);
  // appendPlainText() starts a new paragraph itself, so one trailing newline is taken off; "a\n"
  // would otherwise show an empty line after "a".
  if (!t.empty() && t.back() == '\n') t.pop_back();
  appendPlainText(toQString(t));
}

}  // namespace velko
