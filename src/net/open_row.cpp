/*
 * Keeps the terminal's unfinished row and the session log in step: the show methods append only
 * what the row lacks, and m_shown holds its text for the next comparison and for the log.
 */
#include "net/open_row.h"

#include "net/session_log.h"
#include "terminal/terminal_output.h"

namespace velko {

bool OpenRow::missingPart(const std::string& text, std::string& missing) const {
  // The shown text must be a prefix: with "Na" on the row, "Name:" lacks "me:", while "No" is
  // another line.
  if (!m_open || text.compare(0, m_shown.size(), m_shown) != 0) return false;
  missing.assign(text, m_shown.size());
  return true;
}

void OpenRow::showPartial(const std::string& text) {
  std::string missing;
  if (!missingPart(text, missing)) {
    end();
    missing = text;
  }
  m_terminal.AppendOutput(missing, false, true);
  m_shown = text;
  m_open = true;
}

void OpenRow::showWhole(const std::string& line, bool flush) {
  std::string missing;
  if (!missingPart(line, missing)) {
    // The line reads otherwise than its piece did: the piece keeps its row.
    end();
    missing = line;
  }
  m_terminal.AppendOutput(missing, true, flush);
  m_open = false;
  m_shown.clear();
  m_log.Show(line);
}

void OpenRow::end(const std::string& tail) {
  if (!m_open) return;
  m_open = false;
  m_terminal.AppendOutput(tail, true, true);
  std::string shown;
  shown.swap(m_shown);
  m_log.Show(shown + tail);
}

}  // namespace velko
