#pragma once
// "带格式发送": a borderless editor over the command input for a text of
// several lines; its lines become one command string.

#include <QDialog>

class QPlainTextEdit;

namespace velko {

class CommandInputBox;
class QuickCommands;

class FormattedSendDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FormattedSendDialog(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;
  // Lays the dialog over the given widget, as wide as it.
  void placeOver(QWidget* anchor);

  // Ctrl+Enter and the menu item: opens over the box with its text and sends what is confirmed.
  static void Run(QWidget* parent, CommandInputBox& box, QuickCommands& quick);

 private:
  QPlainTextEdit* m_edit;
};

}  // namespace velko
