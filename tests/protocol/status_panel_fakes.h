#pragma once
// The frame as the status panel sees it, recording what it is asked.

#include <set>
#include <string>
#include <vector>

#include "platform/roles/command_input_control.h"
#include "platform/roles/command_sink.h"
#include "protocol/chat_opener.h"
#include "protocol/online_player_lookup.h"
#include "protocol/status_panel_menus.h"

namespace velko::test {

class StatusPanelFrame : public CommandSink,
                         public CommandInputControl,
                         public StatusPanelMenus,
                         public OnlinePlayerLookup,
                         public ChatOpener {
 public:
  // One log in order: "look zhang" a send ("!" after it when echoed),
  // "append:zhang", "focus", "chat:<record>", "cached:<id>,<list>", "point:x,y".
  std::vector<std::string> log;
  std::set<std::string> online;
  bool menuCached = false;

  void SendCommand(const std::string& text, bool echo) override { log.push_back(echo ? text + "!" : text); }
  void focusInput() override { log.push_back("focus"); }
  void append(const std::string& text) override { log.push_back("append:" + text); }
  void pasteAtCaret() override { log.push_back("paste"); }
  void replace(const std::string& text) override { log.push_back("replace:" + text); }
  bool showCachedMenu(const std::string& id, int list) override {
    log.push_back("cached:" + id + "," + std::to_string(list));
    return menuCached;
  }
  void setMenuPoint(ScreenPoint at) override {
    log.push_back("point:" + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  bool isOnline(const std::string& name) const override { return online.count(name) != 0; }
  void openChat(const std::string& record) override { log.push_back("chat:" + record); }
};

}  // namespace velko::test
