#include "commands/server_menu_command.h"

#include <optional>
#include <string>

#include "commands/server_menu_items.h"
#include "common/gbk.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_sink.h"
#include "platform/scheduler.h"

namespace velko {

namespace {

// A server menu repeats the click the player made once when it closes under the mouse.
constexpr std::int64_t kRepeatGuardMs = 300;

std::string withoutDots(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t dots = gbktext::find(text, "..."); dots != std::string::npos; dots = gbktext::find(text, "...", at)) {
    out.append(text, at, dots - at);
    at = dots + 3;
  }
  out.append(text, at);
  return out;
}

}  // namespace

ServerMenuCommand::ServerMenuCommand(const ServerMenuItems& items, CommandSink& commands, CommandInputControl& input,
                                     const Scheduler& clock)
    : m_items(items), m_commands(commands), m_input(input), m_clock(clock) {}

void ServerMenuCommand::RunServerMenuCommand(int index) {
  if (index < 0 || index >= kMenuItems) return;
  const std::int64_t now = m_clock.nowMs();
  if (index == m_lastIndex && now - m_lastTime < kRepeatGuardMs) return;
  // An item the menu no longer has (a newer menu replaced it) sends nothing.
  const std::optional<std::string> command = m_items.commandOf(index);
  if (!command) return;
  const std::string text = gbktext::toLowerAscii(*command);
  if (gbktext::contains(text, "...")) {
    m_input.replace(withoutDots(text));
  } else {
    m_input.replace(text);
    m_commands.SendCommand(text, false);
  }
  m_lastIndex = index;
  m_lastTime = now;
}

}  // namespace velko
