#pragma once
// One side window's text: a terminal model of its own whose ring keeps at
// most a fixed number of lines.
//
// A line here is a row of the ring: a text up to its line feed, or the part
// of it the wrap cut at the window's width, as the window shows and counts
// its lines. The count includes the line being received, so the empty line
// after a final line feed is one as well. When the count exceeds the limit,
// the oldest lines go in one block, so that limit - min(limit, 100) lines
// remain (501 -> 400 with a limit of 500): trimming is then rare, not a
// cost of every line.

#include <string>
#include <string_view>

#include "terminal/terminal_model.h"

namespace velko {

class SideTextTranslator;

class SideWindow {
 public:
  explicit SideWindow(int maxLines);

  // Adds a text the way both windows add theirs: leading white space removed,
  // one line feed appended when it holds none, its sequences read with the
  // colour the windows share, then the limit applied.
  void addText(std::string_view text, SideTextTranslator& translator);

  // The lines as counted for the limit (at least 1: the line being received).
  int lineCount() const { return m_model.buffer().endedLineCount() + 1; }
  int maxLines() const { return m_maxLines; }
  // The window's text as the player sees it: no sequences, GBK.
  std::string plainText() const;
  bool holdsText() const;
  void clear() { m_model.clear(); }

  TerminalModel& model() { return m_model; }
  const TerminalModel& model() const { return m_model; }

 private:
  int m_maxLines;
  TerminalModel m_model;
  std::string m_work;  // kept for its capacity
};

// The text a window adds for `text`: leading white space removed, a line
// feed appended when it holds none.
std::string SideWorkText(std::string_view text);

}  // namespace velko
