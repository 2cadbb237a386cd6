/*
 * Shows the interpreter's history and the line being typed in one editable combo box, and serves
 * the command code through CommandInput. Text is converted between QString and std::string on its
 * way in and out, while masking, selection and clipboard calls go to the inner line edit. The
 * width tracks the frame through an event filter that followFrameWidth installs.
 */
#include "commands/ui/command_input_box.h"

#include <QEvent>
#include <algorithm>
#include <QLineEdit>

#include "commands/command_history.h"
#include "platform/qt/qt_text.h"

namespace velko {

namespace {
constexpr int kRightMargin = 76;
constexpr int kListHeight = 200;
}  // namespace

CommandInputBox::CommandInputBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // The history is recalled with the list, "!" and the arrow keys, never
  // completed inline: a typed "s" must go out as "s", not as an earlier "say hello".
  setCompleter(nullptr);
  // The interpreter keeps the history; the box must not add lines of its own on Enter.
  setInsertPolicy(QComboBox::NoInsert);
  setDuplicatesEnabled(true);
  // A row is taken as the font height plus 4 pixels: a font 16 high gives 200 / 20 = 10 rows. The
  // two max calls rule out a zero divisor and a list of no rows.
  setMaxVisibleItems(std::max(1, kListHeight / std::max(1, fontMetrics().height() + 4)));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(20);
}

void CommandInputBox::followFrameWidth(QWidget* frame) {
  if (m_frame != nullptr) m_frame->removeEventFilter(this);
  m_frame = frame;
  if (m_frame == nullptr) return;
  m_frame->installEventFilter(this);
  // The filter sees later resizes only, so the present width is applied here. A frame 1000 wide
  // gives 924; one narrower than 76 gives 0, not a negative width.
  setFixedWidth(std::max(0, m_frame->width() - kRightMargin));
}

bool CommandInputBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_frame && event->type() == QEvent::Resize) {
    setFixedWidth(std::max(0, m_frame->width() - kRightMargin));
  }
  return QComboBox::eventFilter(watched, event);
}

void CommandInputBox::setMasked(bool masked) {
  lineEdit()->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

bool CommandInputBox::masked() const { return lineEdit()->echoMode() == QLineEdit::Password; }

std::string CommandInputBox::text() const { return fromQString(currentText()); }

void CommandInputBox::setText(const std::string& text) { setEditText(toQString(text)); }

void CommandInputBox::showHistory(const CommandHistory& history) {
  // Without the blocker each step of the refill could reach listeners as if the player had picked
  // an item.
  const QSignalBlocker blocker(this);
  clear();
  for (const std::string& item : history.items()) addItem(toQString(item));
  setCurrentIndex(history.selected());
  // A negative selection means no history line is chosen, and the edit field is emptied.
  QString shown = history.selected() >= 0 ? itemText(history.selected()) : QString();
  setEditText(shown);
  lineEdit()->selectAll();
}

void CommandInputBox::focus() {
  activateWindow();
  setFocus(Qt::OtherFocusReason);
}

bool CommandInputBox::frameMinimised() const { return window()->isMinimized(); }

void CommandInputBox::selectAll() { lineEdit()->selectAll(); }

void CommandInputBox::pasteAtCaret() {
  // paste() replaces a selection; dropping it first keeps the typed text and inserts at the caret.
  lineEdit()->deselect();
  lineEdit()->paste();
}

void CommandInputBox::selectAllAndCopy() {
  lineEdit()->selectAll();
  lineEdit()->copy();
}

void CommandInputBox::copy() { lineEdit()->copy(); }

void CommandInputBox::cut() { lineEdit()->cut(); }

void CommandInputBox::paste() { lineEdit()->paste(); }

}  // namespace velko
