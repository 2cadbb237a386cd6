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
//
// A text is translated when it arrives (the colour it moves on is shared
// with the other window) but reaches the ring only when someone reads the
// window (its view before a frame, a copy, a save). Until then the window
// keeps the translated texts and counts the lines each would end, so it
// knows when the trim would drop them: a text whose lines are all gone
// before the window is read again never reaches the ring, and the ring only
// steps over the lines it would have held. What the window shows, counts and
// saves is what it would be had every text gone in at once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/line_buffer.h"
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
  // Puts the texts still held into the ring.
  void settle();
  // Texts are held that the ring does not show yet.
  bool holdsPending() const { return m_first < m_pending.size(); }

  // The lines as counted for the limit (at least 1: the line being received).
  int lineCount();
  int maxLines() const { return m_maxLines; }
  // The window's text as the player sees it: no sequences, GBK.
  std::string plainText();
  bool holdsText();
  void clear();

  // The ring with every text in it.
  TerminalModel& model();

 private:
  struct PendingText {
    std::size_t end;  // in m_pendingBytes
    int lineEnds;
    bool endsLine;  // the line being received is empty after it
  };

  void applyLimit();
  void apply(std::size_t index);
  std::string_view pendingText(std::size_t index) const;
  // Lets go of the held texts whose lines the trim that just happened dropped.
  void dropDeadTexts();
  // Steps the ring over the held texts before `index`.
  void skipTo(std::size_t index);
  void forgetApplied();

  int m_maxLines;
  int m_keep;
  TerminalModel m_model;
  std::string m_work;  // kept for its capacity
  std::vector<PendingText> m_pending;
  std::size_t m_first = 0;  // the first held text; those before it are in the ring
  std::string m_pendingBytes;
  std::size_t m_firstByte = 0;
  // Where the ring would stand with every held text in it.
  LineBuffer::WrapCursor m_cursor;
  int m_count = 1;
};

// The text a window adds for `text`: leading white space removed, a line
// feed appended when it holds none.
std::string SideWorkText(std::string_view text);

}  // namespace velko
