/*
 * Matches a typed text against the client's own "#" commands and carries out the one it names. Run
 * compares the text with a fixed table of full names, then tries the "#testtarg" prefix;
 * connection commands go straight to the connection, the others through the seams.
 */
#include "commands/client_commands.h"

#include <string_view>

#include "common/text_codec.h"
#include "platform/roles/connection_control.h"
#include "platform/roles/text_display.h"

namespace velko {

namespace {

struct ClientCommandRow {
  std::string_view name;
  void (*run)(ConnectionControl& connection, ClientCommandSeams& seams);
};

// Calling an empty std::function throws, so an unfilled seam is skipped; Run still answers true
// and the text counts as handled.
void call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

bool ClientCommands::Run(const std::string& text) {
  static const ClientCommandRow rows[] = {
      {"#disconnect", [](ConnectionControl& f, ClientCommandSeams&) { f.Disconnect(); }},
      {"#reconnect", [](ConnectionControl& f, ClientCommandSeams&) { f.ScheduleReconnect(); }},
      {"#chgtrigger",
       [](ConnectionControl&, ClientCommandSeams& s) {
         if (s.setTriggersEnabled) s.setTriggersEnabled(true);
       }},
      {"#closetrigger",
       [](ConnectionControl&, ClientCommandSeams& s) {
         if (s.setTriggersEnabled) s.setTriggersEnabled(false);
       }},
      {"#opentimer", [](ConnectionControl&, ClientCommandSeams& s) { call(s.startTimers); }},
      {"#closetimer", [](ConnectionControl&, ClientCommandSeams& s) { call(s.stopTimers); }},
      {"#boss", [](ConnectionControl&, ClientCommandSeams& s) { call(s.bossHide); }},
  };
  if (text.empty() || text[0] != '#') return false;
  for (const ClientCommandRow& row : rows) {
    // The whole text must match, case included: "#boss now" is no client command.
    if (text == row.name) {
      row.run(m_connection, m_seams);
      return true;
    }
  }
  // "#testtarg" is known by its first nine bytes; what follows the blank is the test line.
  if (std::string_view(text).substr(0, 9) == "#testtarg") {
    testTriggers(text);
    return true;
  }
  return false;
}

void ClientCommands::testTriggers(const std::string& text) {
  // The line starts at byte 10, and one shorter than two bytes is ignored: "#testtarg ab" has 12
  // bytes and tests "ab".
  if (text.size() <= 11) return;
  std::string result = m_seams.testTriggers ? m_seams.testTriggers(text.substr(10), 1) : std::string();
  m_display.ShowText(gbk(u8"测试触发结果:") + result, true, true);
}

}  // namespace velko
