/*
 * Opens a frameless editor on top of the command box, filled with the box's text, and hands the
 * confirmed text to QuickCommands. Run() drives it from start to end: fill, place, wait in exec(),
 * then send.
 */
#include "commands/ui/formatted_send_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "commands/quick_commands.h"
#include "commands/ui/command_input_box.h"
#include "platform/qt/qt_text.h"

namespace velko {

FormattedSendDialog::FormattedSendDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_edit(new QPlainTextEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_edit);
  auto* send = new QPushButton(QStringLiteral("(&S)发送"), this);
  send->setAutoDefault(false);
  layout->addWidget(send, 0, Qt::AlignRight);
  connect(send, &QPushButton::clicked, this, &QDialog::accept);
  setObjectName(QStringLiteral("formattedSend"));
  resize(420, 160);
}

void FormattedSendDialog::setText(const QString& text) { m_edit->setPlainText(text); }

QString FormattedSendDialog::text() const { return m_edit->toPlainText(); }

void FormattedSendDialog::placeOver(QWidget* anchor) {
  if (anchor == nullptr) return;
  int w = std::max(anchor->width(), 200);
  QPoint bottomLeft = anchor->mapToGlobal(QPoint(0, anchor->height()));
  // The bottom edges line up and the dialog extends upwards: with the anchor's bottom at y = 700
  // and a height of 160, the top is at 540. A narrow anchor still gets a width of 200.
  setGeometry(bottomLeft.x(), bottomLeft.y() - height(), w, height());
}

void FormattedSendDialog::Run(QWidget* parent, CommandInputBox& box, QuickCommands& quick) {
  FormattedSendDialog dialog(parent);
  dialog.setText(box.currentText());
  dialog.placeOver(&box);
  // Escape rejects the dialog, and nothing is sent.
  if (dialog.exec() != QDialog::Accepted) return;
  std::string text = fromQString(dialog.text());
  // An emptied editor sends nothing, even when confirmed.
  if (!text.empty()) quick.SendFormattedText(text);
}

}  // namespace velko
