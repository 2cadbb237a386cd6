/*
 * Converts between pixels, scroll units and ring lines, and turns a selection into rectangles or
 * text. The mappings start from ScrollState, where `pos` is the top of the view in units and
 * `anchor` is the ring index that the last row shows at the bottom. SnapToCell makes the points
 * that SelectionRects and CopySelection read back, so they need the same cell width and scale.
 */
#include "terminal/scroll_model.h"

#include <algorithm>

#include "common/gbk.h"
#include "terminal/control_sequences.h"
#include "terminal/line_buffer.h"

namespace velko {

namespace {

// `%` keeps the sign of the dividend, so n is added to bring a negative index back into the ring:
// -3 with n = 1000 gives 997. n must be above 0.
int modulo(long long a, int n) { return static_cast<int>(((a % n) + n) % n); }

// The first and the second point of a selection: the smaller y first; on
// equal y the end comes first.
std::pair<SelectionPoint, SelectionPoint> ordered(SelectionPoint start, SelectionPoint end) {
  if (start.y < end.y) return {start, end};
  return {end, start};
}

// Negative for a row above the view. With 100 units and 16 pixels a line, y 300 at pos 250 gives
// 50 * 16 / 100 = 8.
int rowTop(const ScrollState& s, const SelectionPoint& p) {
  return static_cast<int>(static_cast<long long>(p.y - s.pos) * s.lineHeight / s.unitsPerLine);
}

// A column that falls on the second byte of a character moves to its start
// (for a start) or past its end (for an end), so no character is halved.
std::size_t alignStart(std::string_view line, std::size_t c) {
  // A column past a short line selects nothing from it; substr would throw on a start beyond the
  // size.
  if (c >= line.size()) return line.size();
  return gbktext::isCharBoundary(line, c) ? c : c - 1;
}
std::size_t alignEnd(std::string_view line, std::size_t c) {
  if (c >= line.size()) return line.size();
  return gbktext::isCharBoundary(line, c) ? c : c + 1;
}

}  // namespace

int ScrollState::maxPosition() const { return std::max(0, range() - page() + 1); }

int ScrollState::yOffset() const {
  // The remainder takes the sign of the dividend, so rows shift up.
  return static_cast<int>(static_cast<long long>((-pos) % unitsPerLine) * lineHeight / unitsPerLine);
}

// With 1000 lines of 100 units and lastRow 24, position 97601 gives 1000 - 100000 / 100 = 0, but
// 97600 gives 1000 - 99999 / 100 = 1. There, only maxPosition() counts as the bottom.
int ScrollState::rowsFromBottom() const { return lineCount - (pos + page() - 1) / unitsPerLine; }

int ScrollState::lineOfRow(int row) const {
  // At the bottom, row lastRow gives the anchor itself, and the rows above it count back from
  // there.
  return modulo(2LL * lineCount - lastRow - rowsFromBottom() + row + anchor, lineCount);
}

int ScrollState::lineAtPoint(int y) const {
  long long units = pos + static_cast<long long>(unitsPerLine) * y / lineHeight;
  // On an exact multiple of unitsPerLine, rowsFromBottom() is one higher, so one line is taken off
  // here to agree with lineOfRow(): the top pixel lies on anchor + 1 at pos 200, on anchor + 2 at
  // pos 250.
  return modulo(anchor + units / unitsPerLine - (pos % unitsPerLine == 0 ? 1 : 0), lineCount);
}

SelectionPoint SnapToCell(const ScrollState& s, int cellWidth, int x, int y) {
  SelectionPoint p;
  p.x = cellWidth > 0 ? std::max(0, x) / cellWidth * cellWidth : 0;
  long long units = s.pos + static_cast<long long>(s.unitsPerLine) * y / s.lineHeight;
  // The division drops the part of a line: pos 250 and y 20 with 16-pixel lines make 375 units,
  // which become 300.
  p.y = static_cast<int>(units / s.unitsPerLine * s.unitsPerLine);
  return p;
}

std::vector<PixelRect> SelectionRects(const ScrollState& s, SelectionPoint start, SelectionPoint end,
                                      int wrapWidth, int cellWidth) {
  auto [p1, p2] = ordered(start, end);
  const int right = wrapWidth * cellWidth;
  const int top1 = rowTop(s, p1);
  const int top2 = rowTop(s, p2);
  std::vector<PixelRect> rects;
  // On equal y, ordered() does not look at x, so a drag to the left or right needs min and max.
  if (top1 == top2) {
    int x1 = std::min(p1.x, p2.x);
    int x2 = std::max(p1.x, p2.x);
    if (x2 > x1) rects.push_back({x1, top1, x2 - x1, s.lineHeight});
    return rects;
  }
  if (right > p1.x) rects.push_back({p1.x, top1, right - p1.x, s.lineHeight});
  if (top2 > top1 + s.lineHeight) rects.push_back({0, top1 + s.lineHeight, right, top2 - top1 - s.lineHeight});
  if (p2.x > 0) rects.push_back({0, top2, p2.x, s.lineHeight});
  return rects;
}

std::string CopySelection(const LineBuffer& buffer, const ScrollState& s, SelectionPoint start,
                          SelectionPoint end, int cellWidth) {
  if (cellWidth <= 0) return {};
  auto [p1, p2] = ordered(start, end);
  // The same one-line correction as in lineAtPoint(), so the copied lines are the ones painted.
  const int lower = s.pos % s.unitsPerLine == 0 ? 1 : 0;
  const int a = p1.y / s.unitsPerLine - lower;
  const int b = p2.y / s.unitsPerLine - lower;
  const auto c1 = static_cast<std::size_t>(p1.x / cellWidth);
  const auto c2 = static_cast<std::size_t>(p2.x / cellWidth);
  // Sequences go before the cut, because the columns count cells and a sequence takes none.
  auto plain = [&](int k) { return StripControlSequences(buffer.line(s.anchor + k)); };
  std::string text;
  if (a == b) {
    std::string line = plain(a);
    std::size_t from = alignStart(line, std::min(c1, c2));
    std::size_t to = alignEnd(line, std::max(c1, c2));
    if (from < to) text = line.substr(from, to - from);
  } else {
    std::string first = plain(a);
    text = first.substr(alignStart(first, c1));
    // A selection can never hold more lines than the ring.
    int last = std::min(b, a + buffer.lineCount());
    for (int k = a + 1; k < last; ++k) text += plain(k);
    std::string tail = plain(b);
    text += tail.substr(0, alignEnd(tail, c2));
  }
  return FixCopiedLineEnds(std::move(text));
}

std::string FixCopiedLineEnds(std::string text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  // Drops the CR of each CR LF until one is followed by another CR; from there the rest is
  // appended unchanged. "a\r\nb\r\n\r\nc" becomes "a\nb\r\n\r\nc".
  for (; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      if (i + 2 < text.size() && text[i + 2] == '\r') break;  // this CR LF and all later ones stay
      continue;
    }
    out += text[i];
  }
  out.append(text, i, std::string::npos);
  std::string joined;
  joined.reserve(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Each LF CR pair vanishes whole, so the example above ends as "a\nb\r\nc".
    if (out[k] == '\n' && k + 1 < out.size() && out[k + 1] == '\r') {
      ++k;
      continue;
    }
    joined += out[k];
  }
  if (!joined.empty() && (joined.back() == '\n' || joined.back() == '\r')) joined.pop_back();
  return joined;
}

int WrappedRowCount(const LineBuffer& buffer, int index) {
  int rows = 1;
  int k = index;
  // The bound on rows ends the walk after one turn of the ring, even if no stored line has a line
  // end.
  while (rows < buffer.lineCount() && k != buffer.head()) {
    const std::string_view l = buffer.line(k);
    if (l.empty() || l.back() == '\n' || l.back() == '\r') break;
    ++k;
    ++rows;
  }
  return rows;
}

}  // namespace velko
