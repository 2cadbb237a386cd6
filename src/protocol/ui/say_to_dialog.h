#pragma once
// "对某人说话": a modal dialog that sends an ordinary game "tell" to a named
// player. An empty text is refused and the dialog stays; a sent one gives
// the command input the focus back.

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velko {

class CommandInputControl;
class CommandSink;
class UserInterface;

class SayToDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxCharacters = 500;

  // `name` in GBK.
  SayToDialog(const std::string& name, CommandSink& commands, CommandInputControl& input, UserInterface& ui,
              QWidget* parent = nullptr);

  QLabel* prompt() const { return m_prompt; }
  QPlainTextEdit* textEdit() const { return m_text; }
  QPushButton* sendButton() const { return m_send; }

 private:
  void send();
  void keepWithinLimit();

  std::string m_name;
  CommandSink& m_commands;
  CommandInputControl& m_input;
  UserInterface& m_ui;
  QLabel* m_prompt = nullptr;
  QPlainTextEdit* m_text = nullptr;
  QPushButton* m_send = nullptr;
};

// Opens the dialog for `name` over `parent` and runs it modally.
void openSayTo(QWidget* parent, const std::string& name, CommandSink& commands, CommandInputControl& input,
               UserInterface& ui);

}  // namespace velko
