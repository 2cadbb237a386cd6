/*
 * Joins the line ring, the scroll state and the mouse selection into one model for a view. Output
 * goes straight into the ring, but the rows shown stay put until takeFrame() adopts the ring's
 * anchor. layout() and setPosition() also move them, and all three go through showFromAnchor(),
 * which keeps the selection on its text. layout() supplies the cell width and line height that the
 * selection code works with.
 */
#include "terminal/terminal_model.h"

#include <algorithm>

namespace velko {

TerminalModel::TerminalModel(const TerminalOptions& options, LineInterpreter interpreter)
    : m_options(options), m_buffer(options, interpreter) {}

// --- text in ---

void TerminalModel::AppendOutput(const std::string& text, bool newline, bool flush) {
  // The bells are rung from the difference in the count, after the ring has taken the text, so the
  // callback runs with the new lines already in place.
  const std::uint64_t bells = m_buffer.bellCount();
  m_buffer.AppendOutput(text, newline, flush);
  ringBells(bells);
}

void TerminalModel::FlushOutput() {
  const std::uint64_t bells = m_buffer.bellCount();
  m_buffer.FlushOutput();
  ringBells(bells);
}

void TerminalModel::ringBells(std::uint64_t before) {
  if (!m_bell) return;
  for (std::uint64_t n = m_buffer.bellCount() - before; n > 0; --n) m_bell();
}

void TerminalModel::clear() {
  m_buffer.Clear();
  clearSelection();
}

// --- options and layout ---

void TerminalModel::setDisplayOptions(const TerminalOptions& options) {
  // Only these five options are taken over; bufferSize and maxWidth in `options` are ignored here.
  m_options.tabSize = options.tabSize;
  m_options.hSpacing = options.hSpacing;
  m_options.vSpacing = options.vSpacing;
  m_options.ansiEnabled = options.ansiEnabled;
  m_options.boldAsHigh = options.boldAsHigh;
  m_buffer.setTabSize(m_options.tabSize);
  m_buffer.setBoldAsHigh(m_options.boldAsHigh);
}

void TerminalModel::layout(int columns, int lastRow, int cellWidth, int lineHeight) {
  m_cellWidth = cellWidth;
  // The columns and the scale are set first: showFromAnchor() and maxPosition() below calculate
  // with them. A layout ends at the bottom, even if the view was scrolled back.
  m_buffer.setColumns(columns);
  m_scroll.lineCount = m_buffer.lineCount();
  m_scroll.unitsPerLine = m_buffer.unitsPerLine();
  m_scroll.lineHeight = lineHeight;
  m_scroll.lastRow = std::max(0, lastRow);
  showFromAnchor(m_buffer.head());
  m_buffer.setAnchor(m_buffer.head());
  m_scroll.pos = m_scroll.maxPosition();
  m_buffer.setViewAtBottom(true);
  m_scrolledCompleted = m_buffer.completedAtBottom();
}

void TerminalModel::setPosition(int pos) {
  m_scroll.pos = std::clamp(pos, 0, m_scroll.maxPosition());
  const bool bottom = m_scroll.atBottom();
  m_buffer.setViewAtBottom(bottom);
  if (bottom) {
    m_buffer.setAnchor(m_buffer.head());
    // Restarts the count for takeFrame(), so lines completed before this jump are not reported as
    // movement again.
    m_scrolledCompleted = m_buffer.completedAtBottom();
  }
  showFromAnchor(m_buffer.anchor());
}

// --- frames ---

void TerminalModel::showFromAnchor(int anchor) {
  // The selection counts its lines from the anchor the rows are shown from:
  // it goes up with its text, by the lines that came in since.
  const int n = std::max(1, m_scroll.lineCount);
  // Lines from the old anchor forward to the new one, across the end of the ring: 998 to 3 with n
  // = 1000 is 5, which lowers both points by 500 units at 100 a line.
  const int lines = ((anchor - m_scroll.anchor) % n + n) % n;
  m_selStart.y -= lines * m_scroll.unitsPerLine;
  m_selEnd.y -= lines * m_scroll.unitsPerLine;
  m_scroll.anchor = anchor;
}

std::optional<std::uint64_t> TerminalModel::takeFrame() {
  const std::uint64_t completed = m_buffer.completedAtBottom();
  const std::uint64_t moved = completed - m_scrolledCompleted;
  m_scrolledCompleted = completed;
  // No value means nothing to paint; 0 means the contents changed but no line moved. If the
  // completed count went from 40 to 43, the result is 3.
  if (m_buffer.changeCount() == m_paintedChanges && moved == 0) return std::nullopt;
  m_paintedChanges = m_buffer.changeCount();
  // The rows move here and nowhere else: a paint between two frames (an
  // expose, a selection being dragged) draws the rows this frame shows, so
  // the pixels it leaves agree with those the next frame moves.
  showFromAnchor(m_buffer.anchor());
  return moved;
}

// --- selection ---

void TerminalModel::startSelection(int x, int y) {
  // Both points start on the same cell, so a click without a drag leaves no active selection.
  m_selStart = m_selEnd = snap(x, y);
  m_selectionActive = false;
  m_selecting = true;
}

bool TerminalModel::extendSelection(int x, int y) {
  if (!m_selecting) return false;
  const SelectionPoint point = snap(x, y);
  // Set before the early return; dragging back to the starting cell makes the selection inactive
  // again. The result is true only when the end reached another cell.
  m_selectionActive = !(point == m_selStart);
  if (point == m_selEnd) return false;
  m_selEnd = point;
  return true;
}

bool TerminalModel::finishSelection(int x, int y) {
  if (!m_selecting) return false;
  const SelectionPoint point = snap(x, y);
  const bool moved = !(point == m_selEnd);
  m_selEnd = point;
  m_selectionActive = !(m_selEnd == m_selStart);
  m_selecting = false;
  return moved;
}

void TerminalModel::selectLineAt(int y) {
  const int rows = WrappedRowCount(m_buffer, m_scroll.lineAtPoint(y));
  m_selStart = snap(0, y);
  m_selEnd = m_selStart;
  // The end lies at the full wrap width; CopySelection() cuts it back on shorter lines. Three
  // wrapped rows put it 2 * unitsPerLine below the start.
  m_selEnd.x = m_buffer.wrapWidth() * m_cellWidth;
  m_selEnd.y += (rows - 1) * m_scroll.unitsPerLine;
  m_selectionActive = true;
  m_selecting = false;
}

void TerminalModel::clearSelection() {
  // The points keep their values, and selectionRects() and selectedText() do not look at these
  // flags, so a caller has to check for an active selection first.
  m_selectionActive = false;
  m_selecting = false;
}

std::vector<PixelRect> TerminalModel::selectionRects() const {
  return SelectionRects(m_scroll, m_selStart, m_selEnd, m_buffer.wrapWidth(), m_cellWidth);
}

std::string TerminalModel::selectedText() const {
  return CopySelection(m_buffer, m_scroll, m_selStart, m_selEnd, m_cellWidth);
}

}  // namespace velko
