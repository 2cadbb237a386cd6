#pragma once
// The small answers the protocol's readers need of other parts: the status
// panel's menus through the menu builder and cache, the menu command's items,
// the frame's sending flag, and the chat windows.

#include <optional>
#include <string>

#include "commands/command_interpreter.h"
#include "commands/server_menu_items.h"
#include "platform/roles/command_string_state.h"
#include "protocol/chat_opener.h"
#include "protocol/menu_cache.h"
#include "protocol/server_menu_builder.h"
#include "protocol/status_panel_menus.h"
#include "sites/site_record.h"

namespace velko {

class ServerMenus : public StatusPanelMenus, public ServerMenuItems {
 public:
  ServerMenus(ServerMenuBuilder& builder, MenuCache& cache) : m_builder(builder), m_cache(cache) {}

  bool showCachedMenu(const std::string& id, int list) override {
    return m_cache.ShowCachedMenu(id, list, m_builder, MenuOwner::StatusPanel);
  }
  void setMenuPoint(ScreenPoint at) override { m_builder.SetServerMenuPoint(at); }
  std::optional<std::string> commandOf(int index) const override {
    if (index < 0) return std::nullopt;
    return m_builder.GetServerMenuCommand(static_cast<std::size_t>(index));
  }

 private:
  ServerMenuBuilder& m_builder;
  MenuCache& m_cache;
};

class InterpreterSendingState : public CommandStringState {
 public:
  explicit InterpreterSendingState(const CommandInterpreter& interpreter) : m_interpreter(interpreter) {}
  bool IsSendingCommandString() const override { return m_interpreter.IsSendingCommandString(); }

 private:
  const CommandInterpreter& m_interpreter;
};

class NoChatWindows : public ChatOpener {
 public:
  void openChat(const std::string&) override {}
};

}  // namespace velko
