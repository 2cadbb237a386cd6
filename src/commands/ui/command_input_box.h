#pragma once
// The command input at the bottom of the frame: an editable drop-down whose
// list is the history of the interpreter.

#include <QComboBox>

#include "commands/command_input.h"

namespace velko {

class CommandInputBox : public QComboBox, public CommandInput {
  Q_OBJECT

 public:
  explicit CommandInputBox(QWidget* parent = nullptr);

  // Keeps the width at the frame's width less 76 pixels, leaving room for the
  // small buttons at the right end of the bar.
  void followFrameWidth(QWidget* frame);

  // While the server asks for a password the box shows its text as dots.
  void setMasked(bool masked);
  bool masked() const;

  std::string text() const override;
  void setText(const std::string& text) override;
  void showHistory(const CommandHistory& history) override;
  void focus() override;
  bool frameMinimised() const override;
  void selectAll() override;
  void pasteAtCaret() override;
  void selectAllAndCopy() override;
  void copy() override;
  void cut() override;
  void paste() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_frame = nullptr;
};

}  // namespace velko
