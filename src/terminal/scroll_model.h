#pragma once
// The vertical scroll scale of the view: every line of the ring takes
// unitsPerLine units, so the view can rest between two lines. Which line a
// row shows, which line lies under a pixel, and where the selection lies.

#include <string>
#include <vector>

namespace velko {

class LineBuffer;

struct ScrollState {
  int lineCount = 1000;
  int unitsPerLine = 100;
  int lineHeight = 16;
  int lastRow = 0;
  int pos = 0;
  int anchor = 0;

  int page() const { return lastRow * unitsPerLine; }
  int range() const { return lineCount * unitsPerLine; }
  // The largest position the scroll bar takes (range minus page plus one).
  int maxPosition() const;
  // Pixel shift of all rows (0 or negative).
  int yOffset() const;
  int rowsFromBottom() const;
  bool atBottom() const { return rowsFromBottom() <= 0; }
  // The ring index of the line row r shows.
  int lineOfRow(int row) const;
  // The ring index of the line painted at pixel y.
  int lineAtPoint(int y) const;
};

// A selection point: x in pixels (a multiple of the cell width), y in scroll
// units (a multiple of unitsPerLine).
struct SelectionPoint {
  int x = 0;
  int y = 0;
  bool operator==(const SelectionPoint&) const = default;
};

SelectionPoint SnapToCell(const ScrollState& s, int cellWidth, int x, int y);

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The selection as rectangles relative to the current scroll position.
std::vector<PixelRect> SelectionRects(const ScrollState& s, SelectionPoint start, SelectionPoint end,
                                      int wrapWidth, int cellWidth);

// The selected text: each line without its control sequences, cut at the
// selection's columns, joined as stored, with the clipboard's line-end rules.
std::string CopySelection(const LineBuffer& buffer, const ScrollState& s, SelectionPoint start,
                          SelectionPoint end, int cellWidth);

// The line-end rules of a copied text (CR before LF, LF CR pairs, a final line end).
std::string FixCopiedLineEnds(std::string text);

// Rows a double-click selects from line `index`: that row and the rows below
// while the last one's stored line is a wrapped (not ended) line.
int WrappedRowCount(const LineBuffer& buffer, int index);

}  // namespace velko
