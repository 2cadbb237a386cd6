#pragma once
// "加入一条指令并定义别名": adds, modifies or deletes one alias; closes itself
// as cancelled after 60 seconds.

#include <QDialog>
#include <cstddef>
#include <memory>
#include <optional>

#include "automation/alias_dialog_model.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velko {

class AliasTable;
class CommandInputControl;
class Scheduler;
class UserInterface;

class AliasDialog : public QDialog {
  Q_OBJECT
 public:
  // With no scheduler the dialog counts on a Qt timer of its own.
  AliasDialog(AliasTable& table, CommandInputControl& commandInput, UserInterface& ui, Scheduler* scheduler = nullptr,
              QWidget* parent = nullptr);
  ~AliasDialog() override;

  // Fills the fields, starts the countdown and shows the dialog (not modal).
  void start(AliasDialogMode mode, std::optional<std::size_t> row = std::nullopt);
  // The same, waiting until the dialog is closed; true when confirmed.
  bool run(AliasDialogMode mode, std::optional<std::size_t> row = std::nullopt);

  AliasDialogModel& model() { return *m_model; }
  QPushButton* confirmButton() const { return m_confirm; }
  QLineEdit* nameField() const { return m_name; }
  QPlainTextEdit* commandField() const { return m_command; }

 private:
  void confirm();

  std::unique_ptr<Scheduler> m_ownScheduler;
  std::unique_ptr<AliasDialogModel> m_model;
  QLineEdit* m_name = nullptr;
  QPlainTextEdit* m_command = nullptr;
  QPushButton* m_confirm = nullptr;
  Connection m_titleChanges;
  Connection m_expiry;
};

}  // namespace velko
