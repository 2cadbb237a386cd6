/*
 * Connects the terminal model to a Qt scroll area: text goes in, frames are paced, and the rows
 * are painted from the ring. Incoming text changes only the model and asks the pacer for a frame;
 * runFrame then shifts the existing pixels or requests a full repaint. Scrolling goes through the
 * scroll bar, whose value scrollContentsBy copies to the model. Font changes just mark the layout
 * as stale, and layoutView later brings cell size, glyph masks, model grid and scroll bar back
 * into agreement.
 */
#include "terminal/ui/mud_view.h"

#include <QMovie>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <cstdio>

#include "common/paths.h"
#include "common/settings_store.h"
#include "platform/user_interface.h"
#include "terminal/ui/terminal_fonts.h"

namespace velko {

namespace {

// One display frame at 60 Hz.

QColor toQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

}  // namespace

CMudView::CMudView(SettingsStore& settings, UserInterface& ui, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_settings(settings),
      m_ui(ui),
      m_model(ReadTerminalOptions(settings.profile())),
      m_renderer(m_atlas, m_colours) {
  m_model.setBellHandler([this] { m_ui.beep(); });
  m_colours.table = ::velko::LoadAnsiColours(settings.profile());
  m_colours.textColour = ReadColourSetting(settings.profile(), "textcolor", Rgb{192, 192, 192});
  m_colours.backColour = ReadColourSetting(settings.profile(), "backcolor", Rgb{0, 0, 0});
  m_colours.ansiEnabled = m_model.options().ansiEnabled;
  loadFonts();

  // Rows are painted opaque, so QWidget::scroll can move the pixels instead
  // of asking for a repaint of the whole window.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // Moves are reported with no button held too, which following the word under the pointer needs.
  viewport()->setMouseTracking(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setFocusPolicy(Qt::ClickFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);

  createActions();
}

CMudView::~CMudView() = default;

void CMudView::loadFonts() {
  m_fontSettings = ReadFontSettings(m_settings.profile());
  QFont normal = MakeTerminalFont(m_fontSettings, m_fontSettings.weight);
  QFont bold = MakeTerminalFont(m_fontSettings, m_model.options().fontWeight);
  applyFonts(normal, bold);
}

void CMudView::applyFonts(const QFont& normal, const QFont& bold) {
  m_normalFont = normal;
  m_boldFont = bold;
  // Nothing is measured here; the next paint or resize does it, so several changes in a row cost
  // one layout.
  m_layoutDirty = true;
}

// --- text in ---

void CMudView::AppendOutput(const std::string& text, bool newline, bool flush) {
  m_model.AppendOutput(text, newline, flush);
  // Text appended without flush starts no frame by itself; it waits for a later flush.
  if (flush) textArrived();
}

void CMudView::FlushOutput() {
  m_model.FlushOutput();
  textArrived();
}

void CMudView::textArrived() {
  if (m_model.frameDue()) m_pacer.request();
}

void CMudView::flushFrame() { m_pacer.flush(); }

void CMudView::runFrame() {
  const std::optional<std::uint64_t> moved = m_model.takeFrame();
  // flushFrame can get here with nothing new. The pacer's clock and the frame count then stay as
  // they were.
  if (!moved) return;
  m_pacer.ran();
  ++m_framesPainted;
  const ScrollState& scroll = m_model.scroll();
  const int rows = scroll.lastRow + 1;
  // Moving pixels works only if the rows on screen match the current layout, show the bottom, and
  // at least one of them survives the move. Otherwise everything is repainted.
  if (m_layoutDirty || !scroll.atBottom() || *moved >= static_cast<std::uint64_t>(rows)) {
    viewport()->update();
    return;
  }
  const int lines = static_cast<int>(*moved);
  // Three lines of 16 pixels move the picture up by 48. This must come before the update below,
  // whose rectangle is meant for the moved picture.
  if (lines > 0) viewport()->scroll(0, -lines * m_lineHeight);
  // The former partial row, now `lines` rows up, and everything below it.
  const int top = (scroll.lastRow - lines) * m_lineHeight - m_lineHeight / 3 + scroll.yOffset();
  // With lastRow 24, 3 lines, height 16 and no offset, top is 21 * 16 - 5 = 331. With no completed
  // line, the bottom row is still repainted, as its text may have grown.
  viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

// --- layout and scrolling ---

void CMudView::ensureLayout() {
  if (m_layoutDirty) layoutView();
}

void CMudView::layoutView() {
  m_layoutDirty = false;
  const TerminalOptions& options = m_model.options();
  m_colours.ansiEnabled = options.ansiEnabled;

  const CellMetrics metrics = MeasureCells(m_normalFont, options.hSpacing, options.vSpacing);
  m_cellWidth = metrics.cellWidth;
  m_lineHeight = metrics.lineHeight;
  // The cell size must be measured first, since the masks are rendered at exactly that size.
  m_atlas.reset(m_normalFont, m_boldFont, m_cellWidth, m_lineHeight);
  m_renderer.clearBlendTables();
  // The second argument is the last row's index, not a count: 400 pixels at 16 per line give 24.
  m_model.layout(viewport()->width() / m_cellWidth, viewport()->height() / m_lineHeight - 1, m_cellWidth,
                 m_lineHeight);

  const ScrollState& scroll = m_model.scroll();
  QScrollBar* bar = verticalScrollBar();
  {
    // Unblocked, setRange or setValue could call scrollContentsBy and push a half-updated bar
    // value back into the model.
    const QSignalBlocker block(bar);
    bar->setRange(0, scroll.maxPosition());
    bar->setPageStep(std::max(1, scroll.page()));
    bar->setSingleStep(3 * scroll.unitsPerLine);
    bar->setValue(scroll.pos);
  }
  viewport()->update();
}

void CMudView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layoutView();
  // Sent after the layout, so that listeners read the new grid.
  emit resized();
}

void CMudView::setPosition(int pos) {
  m_model.setPosition(pos);
  viewport()->update();
}

void CMudView::scrollContentsBy(int, int) { setPosition(verticalScrollBar()->value()); }

void CMudView::pageUp() {
  // The bar clamps the value to its range, and its change signal moves the model through
  // scrollContentsBy.
  verticalScrollBar()->setValue(m_model.scroll().pos - m_model.scroll().page());
  viewport()->repaint();
}

void CMudView::pageDown() {
  verticalScrollBar()->setValue(m_model.scroll().pos + m_model.scroll().page());
  viewport()->repaint();
}

void CMudView::scrollToBottom() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

void CMudView::clearWindow() {
  clearSelection();
  m_model.clear();
  viewport()->update();
}

// --- painting ---

void CMudView::paintEvent(QPaintEvent* event) {
  // Must come before any geometry is read, because a font change may have left the old cell size
  // in place.
  ensureLayout();
  QPainter painter(viewport());
  const QRect clip = event->rect();
  // Rows are painted opaque across the whole width; only the strips above
  // and below them need the background.
  const QColor back = toQColor(m_colours.backColour);
  const ScrollState& scroll = m_model.scroll();
  const int rowsTop = scroll.yOffset();
  const int rowsBottom = (scroll.lastRow + 1) * m_lineHeight + scroll.yOffset();
  if (clip.top() < rowsTop) painter.fillRect(QRect(clip.left(), clip.top(), clip.width(), rowsTop - clip.top()), back);
  if (clip.bottom() >= rowsBottom) {
    // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1 in the height.
    painter.fillRect(QRect(clip.left(), rowsBottom, clip.width(), clip.bottom() + 1 - rowsBottom), back);
  }
  paintRows(painter, clip);
  if (m_model.selectionActive()) {
    // XOR with white inverts the colours, so the selection goes over freshly painted rows.
    // Inverting the same pixel twice would make it look unselected.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const PixelRect& r : m_model.selectionRects()) {
      const QRect rect = QRect(r.x, r.y, r.width, r.height).intersected(clip);
      if (!rect.isEmpty()) painter.fillRect(rect, Qt::white);
    }
  }
}

void CMudView::paintRows(QPainter& painter, const QRect& clip) {
  const ScrollState& scroll = m_model.scroll();
  LineBuffer& buffer = m_model.buffer();
  const int yOffset = scroll.yOffset();
  const int first = std::max(0, (clip.top() - yOffset) / m_lineHeight);
  const int last = std::min(scroll.lastRow, (clip.bottom() - yOffset) / m_lineHeight);
  const int width = viewport()->width();
  // -2 means no icon: the test for the row below it then compares with -1, which no row has.
  int iconRow = -2;
  int iconNumber = 0;
  // The row just above the clip may hold an icon whose picture reaches down and whose following
  // line is indented.
  if (first > 0) {
    if (auto n = IconNumberOfLine(buffer.line(scroll.lineOfRow(first - 1)))) {
      iconRow = first - 1;
      iconNumber = *n;
    }
  }
  for (int r = first; r <= last; ++r) {
    const int index = scroll.lineOfRow(r);
    const std::string_view line = buffer.line(index);
    // An icon line shows no text, but its row is painted empty all the same:
    // its pixels may hold another row's text, moved there by a scroll.
    m_renderer.begin(width);
    if (auto n = IconNumberOfLine(line)) {
      iconRow = r;
      iconNumber = *n;
    } else {
      int indent = 0;
      // Leaves room for the picture in whole cells: at line height 16 and cell width 8, 32 / 8 + 1
      // = 5 cells.
      if (r == iconRow + 1) indent = m_lineHeight >= 32 ? 3 : (m_cellWidth > 0 ? 32 / m_cellWidth + 1 : 6);
      if (!line.empty()) buffer.PaintLine(index, indent, r, m_renderer);
    }
    painter.drawImage(0, r * m_lineHeight + yOffset, m_renderer.image());
  }
  // Drawn after the rows, since the picture reaches into the next row, which would otherwise paint
  // over it.
  if (iconRow >= 0) drawIcon(painter, iconNumber, iconRow);
}

void CMudView::drawIcon(QPainter& painter, int n, int row) {
  char name[32];
  // Icon 42 becomes "_00042.gif"; 32 bytes hold any int in this form.
  std::snprintf(name, sizeof name, "_%05d.gif", n);
  const std::filesystem::path file = m_settings.programFolder() / "Icon" / name;
  std::error_code ec;
  // With the error code, a failed lookup doesn't throw and counts as a missing icon.
  if (!std::filesystem::exists(file, ec)) {
    // Asked once: every frame would otherwise queue the same download again.
    if (m_iconsAsked.insert(n).second && m_callbacks.downloadIcon) m_callbacks.downloadIcon(n);
    return;
  }
  // Once the file exists the request is forgotten, so it can be asked for again should the file
  // vanish.
  m_iconsAsked.erase(n);
  // A reference into the map: a new icon starts as a null entry, which is filled below or erased
  // if the file can't be played, so a later paint tries again.
  QMovie*& movie = m_icons[n];
  if (!movie) {
    movie = new QMovie(QString::fromStdString(file.string()), QByteArray(), this);
    if (!movie->isValid()) {
      delete movie;
      movie = nullptr;
      m_icons.erase(n);
      return;
    }
    // Each step of the animation repaints the viewport, and that paint fetches the movie's current
    // image.
    connect(movie, &QMovie::frameChanged, viewport(), qOverload<>(&QWidget::update));
    movie->start();
  }
  const QImage picture = movie->currentImage();
  if (picture.isNull()) return;
  const int yOffset = m_model.scroll().yOffset();
  // A picture taller than a line keeps its size and starts in the icon's own row. A smaller one is
  // scaled into the row below: at line height 16 and cell width 8 it becomes 16 by 16.
  if (picture.height() > m_lineHeight) {
    painter.drawImage(QPoint(m_cellWidth, row * m_lineHeight + yOffset), picture);
  } else {
    painter.drawImage(QRect(m_cellWidth, (row + 1) * m_lineHeight + yOffset, std::max(2 * m_cellWidth, m_lineHeight),
                            m_lineHeight),
                      picture);
  }
}

}  // namespace velko
