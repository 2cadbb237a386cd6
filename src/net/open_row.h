#pragma once
// The terminal's last row while it shows an unfinished line of the server: a
// prompt, or the first piece of a line cut by the end of a read. The row stays
// open for the rest of its line, which is appended to it, so the terminal
// ends up with the whole line once. The session log gets the line only when
// it is known whole: when its rest has come, or when it turns out to be a
// prompt (its line end, a command, other text, the end of the connection).

#include <string>

namespace velko {

class SessionLog;
class TerminalOutput;

class OpenRow {
 public:
  OpenRow(TerminalOutput& terminal, SessionLog& log) : m_terminal(terminal), m_log(log) {}

  // Shows `text`, the unfinished line as displayed, on the open row: what the
  // row does not show yet is appended. A row showing another line is ended first.
  void showPartial(const std::string& text);
  // Shows `line` as the whole line of the open row, ends the row and logs the line.
  void showWhole(const std::string& line, bool flush);
  // Ends the open row as it is, `tail` (text that adds nothing to read, such
  // as a colour reset) after it, and logs it. Nothing happens without one.
  void end(const std::string& tail = {});
  bool isOpen() const { return m_open; }

 private:
  // What the open row still lacks of `text`; false when the row shows another line.
  bool missingPart(const std::string& text, std::string& missing) const;

  TerminalOutput& m_terminal;
  SessionLog& m_log;
  bool m_open = false;
  std::string m_shown;
};

}  // namespace velko
