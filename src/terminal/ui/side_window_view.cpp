/*
 * Shows the lines of a side window's model and lets the mouse select text in them. Arriving text
 * only requests a frame; runFrame then asks the model how far the lines moved and scrolls the
 * pixels or invalidates the view, and paintEvent draws the rows through the row renderer. A new
 * font or size marks the layout dirty, and it is rebuilt before the next painting. Scrolling goes
 * through the scroll bar, which passes its position to the model.
 */
#include "terminal/ui/side_window_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "terminal/side_text_translator.h"
#include "terminal/ui/terminal_fonts.h"

namespace velko {

namespace {

// One display frame at 60 Hz.

QColor toQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// The renderer keeps references to m_atlas and m_colours, so the header must go on declaring both
// before m_renderer.
SideWindowView::SideWindowView(SideWindow& window, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_window(window),
      m_colours(SideColourSettings(Rgb{0, 0, 0})),
      m_renderer(m_atlas, m_colours) {
  FontSettings font;
  font.faceName = gbk(u8"宋体");
  font.size = -12;
  setTextFont(MakeTerminalFont(font, 400));
  // Qt no longer erases the viewport, so paintEvent has to cover the exposed pixels itself,
  // including the strips above and below the rows.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setFocusPolicy(Qt::ClickFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);
}

void SideWindowView::setBackground(const QColor& colour) {
  m_colours.backColour = Rgb{colour.red(), colour.green(), colour.blue()};
  m_renderer.clearBlendTables();
  viewport()->update();
}

QColor SideWindowView::background() const { return toQColor(m_colours.backColour); }

void SideWindowView::setTextFont(const QFont& font) {
  m_normalFont = font;
  m_boldFont = font;
  m_boldFont.setWeight(QFont::Bold);
  m_layoutDirty = true;
  viewport()->update();
}

// --- frames ---

void SideWindowView::textArrived() {
  // Held texts stay held until the frame: reading the model now would put them in.
  if (m_window.holdsPending() || model().frameDue()) m_pacer.request();
}

void SideWindowView::flushFrame() { m_pacer.flush(); }

void SideWindowView::runFrame() {
  const std::optional<std::uint64_t> moved = model().takeFrame();
  if (!moved) return;
  m_pacer.ran();
  ++m_framesPainted;
  const ScrollState& scroll = model().scroll();
  const int rows = scroll.lastRow + 1;
  // A trimmed block or a scrolled-back view: the whole window. Otherwise the
  // pixels move up by the new lines and only the rows below are painted.
  if (m_layoutDirty || !scroll.atBottom() || *moved >= static_cast<std::uint64_t>(rows) || *moved == 0) {
    viewport()->update();
    return;
  }
  const int lines = static_cast<int>(*moved);
  viewport()->scroll(0, -lines * m_lineHeight);
  // With lastRow 20, 16 pixel lines and 2 new ones, this is 18 * 16 - 5 = 283 plus the offset. Row
  // 18, where the former last line now stands, is thus painted again, with a third of a line above
  // it.
  const int top = (scroll.lastRow - lines) * m_lineHeight - m_lineHeight / 3 + scroll.yOffset();
  viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

void SideWindowView::cleared() {
  model().clearSelection();
  viewport()->update();
}

// --- layout ---

void SideWindowView::layoutView() {
  m_layoutDirty = false;
  const CellMetrics metrics = MeasureCells(m_normalFont, 0, 2);
  // Both sizes are kept at 1 or more, since the layout and paintEvent divide by them.
  m_cellWidth = std::max(1, metrics.cellWidth);
  m_lineHeight = std::max(1, metrics.lineHeight);
  m_atlas.reset(m_normalFont, m_boldFont, m_cellWidth, m_lineHeight);
  m_renderer.clearBlendTables();
  model().layout(viewport()->width() / m_cellWidth, viewport()->height() / m_lineHeight - 1, m_cellWidth,
                 m_lineHeight);
  const ScrollState& scroll = model().scroll();
  QScrollBar* bar = verticalScrollBar();
  // Without the blocker a change of range or value would come back through scrollContentsBy and
  // set the model's position while the bar is only half updated.
  const QSignalBlocker block(bar);
  bar->setRange(0, scroll.maxPosition());
  bar->setPageStep(std::max(1, scroll.page()));
  bar->setSingleStep(3 * scroll.unitsPerLine);
  bar->setValue(scroll.pos);
}

void SideWindowView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  m_layoutDirty = true;
  layoutView();
  viewport()->update();
}

void SideWindowView::scrollContentsBy(int, int) {
  // The model follows the bar's position; the deltas are not needed because the whole viewport is
  // repainted.
  model().setPosition(verticalScrollBar()->value());
  viewport()->update();
}

void SideWindowView::wheelEvent(QWheelEvent* event) {
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) return;
  const ScrollState& scroll = model().scroll();
  // A delta of -120 gives notches -1 and moves three lines towards the end. Setting the bar rather
  // than the model keeps the two in step.
  verticalScrollBar()->setValue(scroll.pos - notches * 3 * scroll.unitsPerLine);
  event->accept();
}

// --- painting ---

void SideWindowView::paintEvent(QPaintEvent* event) {
  // Must come first: it sets the line height and the scroll state that the row arithmetic below
  // uses.
  if (m_layoutDirty) layoutView();
  QPainter painter(viewport());
  const QRect clip = event->rect();
  const ScrollState& scroll = model().scroll();
  LineBuffer& buffer = model().buffer();
  const int yOffset = scroll.yOffset();
  const int rowsTop = yOffset;
  const int rowsBottom = (scroll.lastRow + 1) * m_lineHeight + yOffset;
  const QColor back = toQColor(m_colours.backColour);
  if (clip.top() < rowsTop) painter.fillRect(QRect(clip.left(), clip.top(), clip.width(), rowsTop - clip.top()), back);
  if (clip.bottom() >= rowsBottom) {
    painter.fillRect(QRect(clip.left(), rowsBottom, clip.width(), clip.bottom() + 1 - rowsBottom), back);
  }
  // Only rows that touch the exposed area are drawn. With an offset of 0 and 16 pixel lines, a
  // clip from 40 to 99 covers rows 2 to 6.
  const int first = std::max(0, (clip.top() - yOffset) / m_lineHeight);
  const int last = std::min(scroll.lastRow, (clip.bottom() - yOffset) / m_lineHeight);
  const int width = viewport()->width();
  for (int r = first; r <= last; ++r) {
    const int index = scroll.lineOfRow(r);
    m_renderer.begin(width);
    if (!buffer.line(index).empty()) buffer.PaintLine(index, 0, r, m_renderer);
    painter.drawImage(0, r * m_lineHeight + yOffset, m_renderer.image());
  }
  if (model().selectionActive()) {
    // XOR with white inverts the pixels, and a second pass would restore them, so it is laid over
    // the rows just painted and kept within the clip.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const PixelRect& r : model().selectionRects()) {
      const QRect rect = QRect(r.x, r.y, r.width, r.height).intersected(clip);
      if (!rect.isEmpty()) painter.fillRect(rect, Qt::white);
    }
  }
}

// --- selection ---

void SideWindowView::reportSelection() {
  if (selectionChanged) selectionChanged(model().selectionActive() ? model().selectedText() : std::string());
}

void SideWindowView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // Read before startSelection replaces the old selection; a repaint is needed only if there was
    // one to erase.
    const bool had = model().selectionActive();
    model().startSelection(p.x(), p.y());
    if (had) viewport()->update();
    return;
  }
  if (event->button() == Qt::RightButton && menuRequested) menuRequested(event->globalPosition().toPoint());
}

void SideWindowView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!model().extendSelection(p.x(), p.y())) return;
  viewport()->update();
  reportSelection();
}

void SideWindowView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !model().selecting()) return;
  const QPoint p = event->position().toPoint();
  model().finishSelection(p.x(), p.y());
  viewport()->update();
  reportSelection();
}

void SideWindowView::copySelection() {
  // Unlike the copy command of the terminal view, this leaves the selection standing.
  if (!model().selectionActive()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(toQString(model().selectedText()));
}

}  // namespace velko
