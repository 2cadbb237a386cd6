#pragma once
// The view of one side window: a lean terminal view over a SideWindow it
// does not own, which it reads only through model() (the window's held
// texts go into its ring first). Like the terminal view it paints at most once per display
// frame, from the ring through a RowRenderer, so a thousand lines that arrive
// between two frames move the pixels once. It has no words to click, no icons
// and no font settings of its own; the panel that holds it opens its menu.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <cstdint>
#include <functional>

#include "terminal/ansi_colours.h"
#include "terminal/side_window.h"
#include "terminal/terminal_model.h"
#include "terminal/ui/frame_pacer.h"
#include "terminal/ui/glyph_atlas.h"
#include "terminal/ui/row_renderer.h"

namespace velko {

class SideWindowView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit SideWindowView(SideWindow& window, QWidget* parent = nullptr);

  void setBackground(const QColor& colour);
  void setTextFont(const QFont& font);
  QColor background() const;

  // Text reached the model: the next frame shows it.
  void textArrived();
  // Applies the frame that is due now instead of at the next clock tick.
  void flushFrame();
  // The model was emptied.
  void cleared();
  // The selection to the clipboard.
  void copySelection();

  // The selection changed to this text (empty when there is none).
  std::function<void(const std::string& selected)> selectionChanged;
  // The right button went down here (global position).
  std::function<void(const QPoint& globalPos)> menuRequested;

  std::uint64_t framesPainted() const { return m_framesPainted; }
  int lineHeight() const { return m_lineHeight; }
  int cellWidth() const { return m_cellWidth; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TerminalModel& model() { return m_window.model(); }
  void layoutView();
  void runFrame();
  void reportSelection();

  SideWindow& m_window;
  ColourSettings m_colours;
  QFont m_normalFont;
  QFont m_boldFont;
  GlyphAtlas m_atlas;
  RowRenderer m_renderer;
  int m_cellWidth = 8;
  int m_lineHeight = 16;
  bool m_layoutDirty = true;

  FramePacer m_pacer{this, [this] { runFrame(); }};
  std::uint64_t m_framesPainted = 0;
};

}  // namespace velko
