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
#include "platform/roles/command_input_control.h"
#include "terminal/control_sequences.h"
#include "terminal/ui/mud_view.h"
#include "terminal/word_actions.h"

namespace velko {

// Takes the line and the word under the pointer into m_hoverLine and m_hover, which the clicks,
// the menus and selectLineAt then read, so it has to run before them. The column is the pixel
// divided by the cell width: x = 37 over cells of 8 gives column 4.
void CMudView::updateHover(const QPoint& p) {
  ensureLayout();
  m_hoverLine = StripAnsi(m_model.buffer().line(m_model.scroll().lineAtPoint(p.y())));
  m_hover = FindWordAt(m_hoverLine, p.x() / m_cellWidth);
  viewport()->setCursor(m_hover.word.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void CMudView::invalidate(const std::vector<PixelRect>& rects) {
  for (const PixelRect& r : rects) viewport()->update(QRect(r.x, r.y, r.width, r.height));
}

void CMudView::invalidateSelection() { invalidate(m_model.selectionRects()); }

void CMudView::clearSelection() {
  // The rectangles come from the model's selection, so they must be invalidated before it is
  // cleared; afterwards nothing would tell which pixels to restore.
  if (m_model.selectionActive()) invalidateSelection();
  m_model.clearSelection();
}

// Carries out an action chosen by a click or a menu. Only SelectLine uses y, so the menu paths
// pass 0. An unset callback makes its action do nothing, except for an address, which then goes to
// the desktop's own handler.
void CMudView::doAction(const WordAction& action, int y) {
  switch (action.type) {
    case WordActionType::None:
      return;
    case WordActionType::InsertIntoInput:
      if (m_callbacks.commandInput) m_callbacks.commandInput->append(action.text);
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
  m_model.selectLineAt(y);
  invalidateSelection();
  viewport()->repaint();
  // m_hoverLine must belong to the line at y; mouseDoubleClickEvent sees to that by updating the
  // hover at the same point first.
  if (m_callbacks.commandInput && !m_hoverLine.empty()) m_callbacks.commandInput->append(m_hoverLine);
}

// A left press on a word runs its action and starts no selection. Elsewhere it drops the old
// selection and starts a new one, unless Shift is held, which only clears.
void CMudView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  updateHover(p);
  if (event->button() == Qt::LeftButton) {
    if (!m_hover.word.empty()) {
      doAction(LeftClickAction(m_hover), p.y());
      return;
    }
    const bool hadSelection = m_model.selectionActive();
    clearSelection();
    if (event->modifiers() & Qt::ShiftModifier) {
      if (hadSelection) viewport()->repaint();
      return;
    }
    m_model.startSelection(p.x(), p.y());
    return;
  }
  if (event->button() == Qt::RightButton) {
    // Copy and paste the selection into the command input. Without one the
    // player's clipboard is left as it was.
    if (m_model.selectionActive()) {
      copySelection();
      if (m_callbacks.commandInput) m_callbacks.commandInput->pasteAtCaret();
    }
  }
}

void CMudView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  updateHover(p);
  if (!m_model.selecting()) return;
  // The old rectangles are taken before the model changes: when the drag shrinks the selection,
  // the cells it gave up are only in this list and must be repainted too.
  const std::vector<PixelRect> before = m_model.selectionRects();
  if (!m_model.extendSelection(p.x(), p.y())) return;
  invalidate(before);
  invalidateSelection();
  viewport()->repaint();
}

void CMudView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && m_model.selecting()) {
    const std::vector<PixelRect> before = m_model.selectionRects();
    if (m_model.finishSelection(p.x(), p.y())) invalidate(before);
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
  m_model.stopSelecting();
  WordAction action = DoubleClickAction(m_hover);
  // A double click that has no action of its own falls back to selecting the line, which also
  // appends the line's text to the command input.
  if (action.type == WordActionType::None) action.type = WordActionType::SelectLine;
  doAction(action, p.y());
}

void CMudView::wheelEvent(QWheelEvent* event) {
  // Three lines a notch, as the scroll bar's arrows move.
  const int notches = event->angleDelta().y() / 120;
  // A delta of 120 is one notch: 240 gives 2, and anything smaller than 120 either way gives 0 and
  // moves nothing.
  if (notches == 0) return;
  const ScrollState& scroll = m_model.scroll();
  // Scrolling up has a positive delta and lowers the position. Going through the scroll bar keeps
  // the value within its range.
  verticalScrollBar()->setValue(scroll.pos - notches * 3 * scroll.unitsPerLine);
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
  if (m_callbacks.commandInput) m_callbacks.commandInput->focusInput();
}

void CMudView::showContextMenu(const QPoint& globalPos) {
  if (m_hover.kind == WordKind::Icon) return;
  QMenu menu(this);
  if (!m_hover.word.empty()) {
    const std::string word = m_hover.word;
    for (const WordMenuEntry& entry : WordMenu(m_hover)) {
      QAction* a = menu.addAction(toQString(entry.label));
      const WordCommand command = entry.command;
      // The word is captured by value because m_hover can change while the menu is open.
      connect(a, &QAction::triggered, this, [this, command, word] { doAction(WordCommandAction(command, word), 0); });
    }
  } else {
    // The entries of the "编辑(&E)" pop-up, shown at the pointer.
    QMenu* edit = &menu;
    // These actions belong to the view; addAction only lists them, so they outlive this local
    // menu, while the word entries above are owned by the menu and go with it.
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
