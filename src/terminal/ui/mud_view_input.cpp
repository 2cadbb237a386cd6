// The mouse side of the terminal view: the word under the pointer, the
// selection, the clicks on words and the context menus.
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include "platform/qt/qt_text.h"
#include "terminal/control_sequences.h"
#include "terminal/ui/mud_view.h"
#include "terminal/word_actions.h"

namespace velko {

void CMudView::updateHover(const QPoint& p) {
  ensureLayout();
  m_hoverLine = StripAnsi(m_buffer.line(m_scroll.lineAtPoint(p.y())));
  m_hover = FindWordAt(m_hoverLine, p.x() / m_cellWidth);
  viewport()->setCursor(m_hover.word.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void CMudView::invalidateSelection() {
  for (const PixelRect& r : SelectionRects(m_scroll, m_selStart, m_selEnd, m_buffer.wrapWidth(), m_cellWidth)) {
    viewport()->update(QRect(r.x, r.y, r.width, r.height));
  }
}

void CMudView::clearSelection() {
  if (m_selectionActive) invalidateSelection();
  m_selectionActive = false;
  m_selecting = false;
}

void CMudView::doAction(const WordAction& action, int y) {
  switch (action.type) {
    case WordActionType::None:
      return;
    case WordActionType::InsertIntoInput:
      if (m_callbacks.insertIntoCommandInput) m_callbacks.insertIntoCommandInput(action.text, 0);
      return;
    case WordActionType::SendCommand:
      if (m_callbacks.sendCommand) m_callbacks.sendCommand(action.text, false);
      return;
    case WordActionType::OpenAddress:
      if (m_callbacks.openAddress) {
        m_callbacks.openAddress(action.text);
      } else {
        QDesktopServices::openUrl(QUrl(toQString(action.text)));
      }
      return;
    case WordActionType::SayTo:
      if (m_callbacks.openSayTo) m_callbacks.openSayTo(action.text);
      return;
    case WordActionType::SelectLine:
      selectLineAt(y);
      return;
  }
}

void CMudView::selectLineAt(int y) {
  clearSelection();
  const int index = m_scroll.lineAtPoint(y);
  const int rows = WrappedRowCount(m_buffer, index);
  m_selStart = SnapToCell(m_scroll, m_cellWidth, 0, y);
  m_selEnd = m_selStart;
  m_selEnd.x = m_buffer.wrapWidth() * m_cellWidth;
  m_selEnd.y += (rows - 1) * m_scroll.unitsPerLine;
  m_selectionActive = true;
  m_selecting = false;
  invalidateSelection();
  viewport()->repaint();
  if (m_callbacks.insertIntoCommandInput && !m_hoverLine.empty()) m_callbacks.insertIntoCommandInput(m_hoverLine, 0);
}

void CMudView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  updateHover(p);
  if (event->button() == Qt::LeftButton) {
    if (!m_hover.word.empty()) {
      doAction(LeftClickAction(m_hover), p.y());
      return;
    }
    const bool hadSelection = m_selectionActive;
    clearSelection();
    if (event->modifiers() & Qt::ShiftModifier) {
      if (hadSelection) viewport()->repaint();
      return;
    }
    m_selStart = m_selEnd = SnapToCell(m_scroll, m_cellWidth, p.x(), p.y());
    m_selecting = true;
    return;
  }
  if (event->button() == Qt::RightButton) {
    // Copy and paste the selection into the command input. Without one the
    // player's clipboard is left as it was.
    if (m_selectionActive) {
      copySelection();
      if (m_callbacks.insertIntoCommandInput) m_callbacks.insertIntoCommandInput({}, 1);
    }
  }
}

void CMudView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  updateHover(p);
  if (!m_selecting) return;
  const SelectionPoint point = SnapToCell(m_scroll, m_cellWidth, p.x(), p.y());
  m_selectionActive = !(point == m_selStart);
  if (point == m_selEnd) return;
  invalidateSelection();
  m_selEnd = point;
  invalidateSelection();
  viewport()->repaint();
}

void CMudView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && m_selecting) {
    const SelectionPoint point = SnapToCell(m_scroll, m_cellWidth, p.x(), p.y());
    if (!(point == m_selEnd)) {
      invalidateSelection();
      m_selEnd = point;
    }
    m_selectionActive = !(m_selEnd == m_selStart);
    m_selecting = false;
    invalidateSelection();
    return;
  }
  if (event->button() == Qt::RightButton) {
    updateHover(p);
    showContextMenu(event->globalPosition().toPoint());
  }
}

void CMudView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  updateHover(p);
  m_selecting = false;
  WordAction action = DoubleClickAction(m_hover);
  if (action.type == WordActionType::None) action.type = WordActionType::SelectLine;
  doAction(action, p.y());
}

void CMudView::wheelEvent(QWheelEvent* event) {
  // Three lines a notch, as the scroll bar's arrows move.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) return;
  verticalScrollBar()->setValue(m_scroll.pos - notches * 3 * m_scroll.unitsPerLine);
  event->accept();
}

void CMudView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp) {
    pageUp();
  } else if (event->key() == Qt::Key_PageDown) {
    pageDown();
  } else {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void CMudView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The view never keeps the keyboard: typing belongs to the command input.
  if (m_callbacks.insertIntoCommandInput) m_callbacks.insertIntoCommandInput({}, 0);
}

void CMudView::showContextMenu(const QPoint& globalPos) {
  if (m_hover.kind == WordKind::Icon) return;
  QMenu menu(this);
  if (!m_hover.word.empty()) {
    const std::string word = m_hover.word;
    for (const WordMenuEntry& entry : WordMenu(m_hover)) {
      QAction* a = menu.addAction(toQString(entry.label));
      const WordCommand command = entry.command;
      connect(a, &QAction::triggered, this, [this, command, word] { doAction(WordCommandAction(command, word), 0); });
    }
  } else {
    // The entries of the "编辑(&E)" pop-up, shown at the pointer.
    QMenu* edit = &menu;
    edit->addAction(action(ViewCommand::Copy));
    edit->addAction(action(ViewCommand::SaveText));
    edit->addAction(action(ViewCommand::SaveAnsi));
    for (QAction* a : m_frameActions) {
      if (a) edit->addAction(a);
    }
    edit->addAction(action(ViewCommand::Font));
    edit->addAction(action(ViewCommand::SystemConfig));
    edit->addAction(action(ViewCommand::BackColour));
    edit->addAction(action(ViewCommand::AnsiColours));
  }
  if (!menu.isEmpty()) menu.exec(globalPos);
}

void CMudView::runWordCommand(WordCommand command) { doAction(WordCommandAction(command, m_hover.word), 0); }

}  // namespace velko
