#pragma once
// "设置快捷键": edits the macros of F1 to F10. The frame keeps one of these
// for the run, so the chosen key is remembered between openings.

#include <QDialog>
#include <functional>

#include "commands/function_key_editor.h"

class QComboBox;
class QLineEdit;

namespace velko {

class FunctionKeys;

class FunctionKeyDialog : public QDialog {
  Q_OBJECT

 public:
  FunctionKeyDialog(FunctionKeys& keys, QWidget* parent = nullptr);

  // Called when the dialog closes: the focus goes back to the command input.
  void setOnClosed(std::function<void()> f) { m_onClosed = std::move(f); }

  // Reloads "key.ini" and shows the chosen key; modal.
  int openModal();
  // The same, without waiting (for tests and for callers that want it modeless).
  void prepare();

  QComboBox* keyChoice() const { return m_keyChoice; }
  QLineEdit* commandField() const { return m_command; }

 public slots:
  void saveChosen();
  void reject() override;

 private:
  void showChosen();

  FunctionKeyEditor m_editor;
  QComboBox* m_keyChoice;
  QLineEdit* m_command;
  std::function<void()> m_onClosed;
};

}  // namespace velko
