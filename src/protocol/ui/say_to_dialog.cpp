/*
 * Asks for a text to one player and sends it as a "tell" command. Each edit is cut to the limit by
 * keepWithinLimit(); send() refuses an empty text, joins the lines, sends, then closes the dialog.
 */
#include "protocol/ui/say_to_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_sink.h"
#include "platform/user_interface.h"

namespace velko {

SayToDialog::SayToDialog(const std::string& name, CommandSink& commands, CommandInputControl& input,
                         UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_name(name), m_commands(commands), m_input(input), m_ui(ui) {
  setModal(true);
  const QString who = toQString(name);
  setWindowTitle(QStringLiteral("对: %1 说话").arg(who));
  m_prompt = new QLabel(QStringLiteral("在下面写你对: %1 要说的话").arg(who));
  m_text = new QPlainTextEdit;
  m_text->setMinimumSize(320, 90);
  connect(m_text, &QPlainTextEdit::textChanged, this, [this] { keepWithinLimit(); });
  m_send = new QPushButton(QStringLiteral("发送(&S)"));
  m_send->setAutoDefault(false);
  connect(m_send, &QPushButton::clicked, this, [this] { send(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_prompt);
  layout->addWidget(m_text, 1);
  layout->addWidget(m_send, 0, Qt::AlignHCenter);
  m_text->setFocus();
}

void SayToDialog::keepWithinLimit() {
  const QString text = m_text->toPlainText();
  if (text.size() <= kMaxCharacters) return;
  // setPlainText() would emit textChanged and enter this function again.
  QSignalBlocker quiet(m_text);
  m_text->setPlainText(text.left(kMaxCharacters));
  // setPlainText() puts the cursor at the start, so typing would go on in front of the text.
  m_text->moveCursor(QTextCursor::End);
}

void SayToDialog::send() {
  QString text = m_text->toPlainText();
  // The dialog stays open after the warning, with the cursor back in the field.
  if (text.isEmpty()) {
    m_ui.messageBox(gbk(u8"发送内容不能为空!"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
    m_text->setFocus();
    return;
  }
  // One tell is one line: a line break would send the rest as a command of its own.
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  // Each break becomes one blank, so "a\nb" is sent as "a b".
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  m_commands.SendCommand("tell " + m_name + " " + fromQString(text), false);
  m_input.focusInput();
  accept();
}

void openSayTo(QWidget* parent, const std::string& name, CommandSink& commands, CommandInputControl& input,
               UserInterface& ui) {
  SayToDialog dialog(name, commands, input, ui, parent);
  // exec() returns only once the dialog is closed, so it can live on the stack and hold references
  // to the arguments.
  dialog.exec();
}

}  // namespace velko
