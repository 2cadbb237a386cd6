#pragma once
// A terminal apart from its window: the ring of received lines, the scroll
// position and the line it is anchored to, the selection, the options, and
// the frame step that says how far the shown rows move.
//
// The window measures the cells and hands the grid to layout(), forwards the
// pointer and the scroll bar, paints what it reads here and turns the bell
// into a beep. Nothing here knows a widget, so every terminal window of the
// client (with the interpreter of its own sequences) can use it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/line_buffer.h"
#include "terminal/scroll_model.h"
#include "terminal/terminal_options.h"
#include "terminal/terminal_output.h"

namespace velko {

class TerminalModel : public TerminalOutput {
 public:
  explicit TerminalModel(const TerminalOptions& options, LineInterpreter interpreter = &InterpretAnsi);

  // TerminalOutput
  void AppendOutput(const std::string& text, bool newline, bool flush) override;
  void FlushOutput() override;

  // Called once for every BEL byte, as the text that holds it arrives.
  void setBellHandler(std::function<void()> handler) { m_bell = std::move(handler); }

  const TerminalOptions& options() const { return m_options; }
  // Takes over what the configuration changes while the terminal runs: the
  // tab step, bold as bright, ANSI colours and the cell spacing. The ring
  // size and "max_width" keep the values the terminal was made with.
  void setDisplayOptions(const TerminalOptions& options);

  // The window's cell grid: `columns` whole cells across, rows 0 ... lastRow.
  // Shows the newest line on the bottom row.
  void layout(int columns, int lastRow, int cellWidth, int lineHeight);
  // The scroll position in units of the scroll scale, clamped to its range.
  void setPosition(int pos);

  // Text arrived that no frame has shown yet.
  bool frameDue() const { return m_buffer.changeCount() != m_paintedChanges; }
  // The frame step: the rows show the ring up to its anchor from now on, and
  // the selection moves with its text. The lines the rows moved up by (those
  // completed while the bottom was shown), or nothing when there is nothing
  // new to show.
  std::optional<std::uint64_t> takeFrame();

  // Empties the ring and drops the selection.
  void clear();

  // The selection, from pointer positions in pixels of the window.
  void startSelection(int x, int y);
  // While selecting: the end follows the pointer. True when the end moved.
  bool extendSelection(int x, int y);
  // The button went up: the selection ends there. True when the end moved.
  bool finishSelection(int x, int y);
  // The pointer no longer drags the selection; what it selected stays.
  void stopSelecting() { m_selecting = false; }
  // Selects the whole row under y and the rows its line wrapped onto.
  void selectLineAt(int y);
  void clearSelection();
  bool selectionActive() const { return m_selectionActive; }
  bool selecting() const { return m_selecting; }
  // The selection as rectangles of the window.
  std::vector<PixelRect> selectionRects() const;
  // The selected text, as it goes to the clipboard.
  std::string selectedText() const;

  const LineBuffer& buffer() const { return m_buffer; }
  LineBuffer& buffer() { return m_buffer; }
  const ScrollState& scroll() const { return m_scroll; }
  int cellWidth() const { return m_cellWidth; }

 private:
  void ringBells(std::uint64_t before);
  // The rows show the ring up to `anchor` from now on.
  void showFromAnchor(int anchor);
  SelectionPoint snap(int x, int y) const { return SnapToCell(m_scroll, m_cellWidth, x, y); }

  TerminalOptions m_options;
  LineBuffer m_buffer;
  std::function<void()> m_bell;
  ScrollState m_scroll;
  int m_cellWidth = 8;

  std::uint64_t m_scrolledCompleted = 0;  // lines of the ring already moved on screen
  std::uint64_t m_paintedChanges = 0;

  SelectionPoint m_selStart;
  SelectionPoint m_selEnd;
  bool m_selectionActive = false;
  bool m_selecting = false;
};

}  // namespace velko
