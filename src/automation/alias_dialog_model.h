#pragma once
// The "加入一条指令并定义别名" dialog: add, modify or delete one alias, with
// the validation and the 60-second countdown that closes it as if cancelled.

#include <cstddef>
#include <optional>
#include <string>

#include "automation/close_countdown.h"
#include "common/signal.h"

namespace velko {

class AliasTable;
class CommandInputControl;
class Scheduler;
class UserInterface;

enum class AliasDialogMode { Add, Modify, Delete };

class AliasDialogModel {
 public:
  static constexpr int kCountdownTimerId = 1;

  AliasDialogModel(AliasTable& table, CommandInputControl& commandInput, UserInterface& ui, Scheduler& scheduler);

  // Fills the fields (from `row` when modifying or deleting) and starts the countdown.
  void open(AliasDialogMode mode, std::optional<std::size_t> row = std::nullopt);

  std::string name;     // "命令名:"
  std::string command;  // "命令集:" (line breaks as typed, CR LF)

  AliasDialogMode mode() const { return m_mode; }
  static const std::string& Title();
  const std::string& currentTitle() const { return m_title; }
  std::string confirmText() const;  // "加入", "修改" or "删除"
  bool readOnly() const { return m_mode == AliasDialogMode::Delete; }

  // Validates and applies; true when the dialog closes. Focus goes back to
  // the command input.
  bool confirm();
  void cancel();
  bool isOpen() const { return m_open; }

  // The countdown's title of every second below 20.
  Signal<const std::string&>& onTitleChanged() { return m_onTitleChanged; }
  // The countdown ran out: the view closes as cancelled.
  Signal<>& onExpired() { return m_onExpired; }

 private:
  AliasTable& m_table;
  CommandInputControl& m_commandInput;
  UserInterface& m_ui;
  CloseCountdown m_countdown;
  AliasDialogMode m_mode = AliasDialogMode::Add;
  std::optional<std::size_t> m_row;
  std::string m_title;
  bool m_open = false;
  Signal<const std::string&> m_onTitleChanged;
  Signal<> m_onExpired;
};

}  // namespace velko
