#pragma once
// The scroll-back ring of received lines. Text enters through AppendOutput /
// FlushOutput, is cut into lines at line feeds and at the wrap width (never
// between the two bytes of a GBK character) and is stored raw, each line
// behind an escape prefix that restores the attributes in force where it
// began, so any line can be painted again on its own. The rows' bytes lie
// one after another in large chunks (RowStore), not in a string each.
//
// The ring never paints: it counts what changed (lines completed while the
// view showed its bottom, a changed current line, bells) and the terminal
// model reads that when its next frame is due.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/ansi_interpreter.h"
#include "terminal/attribute_slot.h"
#include "terminal/row_store.h"
#include "terminal/run_painter.h"
#include "terminal/terminal_options.h"
#include "terminal/terminal_output.h"

namespace velko {

// Walks a stored line: keeps its attributes in the slot and paints through
// the painter when there is one (see InterpretAnsi). A terminal with other
// sequences brings its own.
using LineInterpreter = bool (*)(int startColumn, int row, std::string_view text, AttributeSlot& slot,
                                 const InterpretOptions& options, RunPainter* painter);

class LineBuffer : public TerminalOutput {
 public:
  explicit LineBuffer(const TerminalOptions& options, LineInterpreter interpreter = &InterpretAnsi);

  // TerminalOutput
  void AppendOutput(const std::string& text, bool newline, bool flush) override;
  void FlushOutput() override;

  // Appends text to the ring; the cell column reached at its end (0 after a
  // line end).
  int AddText(int startColumn, std::string_view text);

  // Where the walk over the text stands between two texts: the cell column,
  // an unfinished double-byte character or escape sequence, and whether the
  // line being received holds bytes.
  struct WrapCursor {
    int column = 0;
    bool midChar = false;
    int escape = 0;
    bool rowOpen = false;
  };
  WrapCursor cursor() const;
  // The lines AddText would end for `text` from `at`, nothing stored; `at`
  // moves on to where AddText would leave the walk.
  int CountLineEnds(WrapCursor& at, std::string_view text);
  // Moves on as if n lines were received and ended without storing them: the
  // head advances over emptied rows, the ended count and the frame counters
  // rise as they would. For a caller that knows those lines are dropped
  // before anyone reads them; the walk is left at the start of a line.
  void SkipLines(int n);

  // Mode 0: into the stream's slot, no painting; 1: into the painting slot
  // and paint; 2: into the stream's slot and paint. True when the text ended
  // inside an unfinished ESC "[" sequence.
  bool InterpretLine(int startColumn, int row, std::string_view text, int mode, RunPainter* painter);
  // Paints stored line `index` on `row` from the plain state, whatever was
  // painted before it.
  void PaintLine(int index, int startColumn, int row, RunPainter& painter);

  // Empties every stored line; the attributes of the stream stay.
  void Clear();
  // Empties the n oldest ended lines (all of them when n is larger), for a
  // window that keeps fewer lines than its ring holds. The line being
  // received and the attributes of the stream stay.
  void DropOldestLines(int n);

  // Layout: the whole cells across the view; the wrap width becomes the
  // smaller of them and "max_width" (the cells alone when "max_width" is 0),
  // rounded down to even, at least 2.
  void setColumns(int columns);
  void setTabSize(int tabSize) { m_interpret.tabSize = tabSize > 0 ? tabSize : 2; }
  void setBoldAsHigh(bool on) {
    m_interpret.boldAsHigh = on;
    m_prefixChecked = false;
  }
  // The scroll position shows the newest line on the bottom row.
  void setViewAtBottom(bool atBottom) { m_viewAtBottom = atBottom; }
  void setAnchor(int anchor) { m_anchor = anchor; }

  int lineCount() const { return m_rows.size(); }
  int unitsPerLine() const { return 100000 / lineCount(); }
  int head() const { return m_head; }
  int anchor() const { return m_anchor; }
  bool lineEmpty() const { return m_lineEmpty; }
  int column() const { return m_column; }
  int wrapWidth() const { return m_wrapWidth; }
  int maxWidth() const { return m_maxWidth; }
  bool viewAtBottom() const { return m_viewAtBottom; }
  // Ended lines held in the ring since it was made or cleared, at most one
  // less than the ring size (the line being received takes the last slot).
  int endedLineCount() const { return m_ended; }
  const std::string& queue() const { return m_queue; }
  const InterpretOptions& interpretOptions() const { return m_interpret; }
  const AttributeSlot& streamSlot() const { return m_slots[0]; }
  // Line `index` of the ring, taken modulo the ring size; valid until the
  // ring changes.
  std::string_view line(int index) const;
  // The bytes the rows hold, and what their store takes from the heap.
  std::size_t heldBytes() const { return m_rows.heldBytes(); }
  std::size_t allocatedBytes() const { return m_rows.allocatedBytes(); }

  // Lines completed while the view showed its bottom, counted since construction.
  std::uint64_t completedAtBottom() const { return m_completedAtBottom; }
  // Rises with every change of the stored text.
  std::uint64_t changeCount() const { return m_changes; }
  // BEL bytes received, counted since construction (painting rings none).
  std::uint64_t bellCount() const { return m_bells; }

 private:
  void endLine(std::string_view segment, bool atBottom, int& completed);
  // Moves the stream's attributes on over an ended line (past its prefix).
  void carryAttributes(std::string_view rest);
  void storeBytes(std::string_view bytes);
  // The attribute prefix of a line that starts now.
  const std::string& linePrefix();

  // A sequence cut by the end of one text goes on in the next, so its
  // remaining bytes count no cell there either.
  enum class EscapeState { None, Esc, Sequence };

  // The walk both AddText and CountLineEnds make: `lineEnd(segmentStart,
  // end)` for every line it ends; the start of the unended rest.
  template <class LineEnd>
  std::size_t walk(std::string_view text, EscapeState& escape, bool& midChar, int& col, std::uint64_t& bells,
                   LineEnd&& lineEnd) const;

  LineInterpreter m_interpreter;
  RowStore m_rows;
  int m_head = 0;
  int m_ended = 0;
  bool m_lineEmpty = true;
  int m_anchor = 0;
  int m_column = 0;
  std::string m_queue;
  int m_maxWidth;
  int m_wrapWidth;
  bool m_viewAtBottom = true;
  EscapeState m_escape = EscapeState::None;
  // The last byte that took a cell opened a double-byte character. Kept from
  // one text to the next like m_escape: a read may end between the two bytes,
  // or inside a sequence that sits between them.
  bool m_midChar = false;
  InterpretOptions m_interpret;
  AttributeSlot m_slots[2];
  // The prefix last built and the attributes it was built for.
  AttributeSlot m_prefixSlot;
  std::string m_prefix;
  // Whether the prefix, read from its own attributes, leaves them as they
  // are (bright backgrounds do not): a line's end then reads only what
  // follows it, and nothing when no sequence does.
  bool m_prefixKeeps = false;
  bool m_prefixChecked = false;
  // The bytes of the line being received that a line's end need not read.
  std::size_t m_rowSkip = 0;
  // A text with CR LF in it, the CR taken out.
  std::string m_withoutCr;
  std::uint64_t m_completedAtBottom = 0;
  std::uint64_t m_changes = 0;
  std::uint64_t m_bells = 0;
};

}  // namespace velko
