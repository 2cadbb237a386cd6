/*
 * Runs the frame's one-click commands and sends the text of the formatted-send dialog. A menu key
 * is looked up in a table whose action decides the way: straight to the command sink, into the
 * input box, to the direction pad's "who" query, or to the timer dialog. Formatted text is first
 * joined into one line, then sent directly or queued for interpretation, and at last shown in the
 * input box.
 */
#include "commands/quick_commands.h"

#include "commands/command_grammar.h"
#include "commands/command_input.h"
#include "commands/command_interpreter.h"
#include "commands/direction_pad.h"
#include "common/text_codec.h"
#include "platform/roles/command_queue.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "platform/user_interface.h"

namespace velko {

namespace {

// Prepare sends nothing: it puts the text into the input box for the player to finish, which is
// why "say " and "tell " end in a space.
enum class QuickAction { Send, SendWithEcho, Prepare, Who, TimerDialog };

struct QuickRow {
  std::string_view key;  // the frame's menu key
  QuickAction action;
  const char* text;
};

constexpr QuickRow kQuickRows[] = {
    {"look", QuickAction::Send, "look"},
    {"say", QuickAction::Prepare, "say "},
    {"tell", QuickAction::Prepare, "tell "},
    {"who", QuickAction::Who, ""},
    {"score", QuickAction::Send, "score"},
    {"skills", QuickAction::Send, "skills"},
    {"inventory", QuickAction::Send, "inventory"},
    {"hp", QuickAction::Send, "hp"},
    {"logout", QuickAction::SendWithEcho, "quit"},
    {"timerDialog", QuickAction::TimerDialog, ""},
};

const QuickRow* findRow(std::string_view key) {
  for (const QuickRow& row : kQuickRows) {
    // The result points into the static table, so it stays valid; nullptr means the key is
    // unknown.
    if (row.key == key) return &row;
  }
  return nullptr;
}

}  // namespace

QuickCommands::QuickCommands(CommandSink& commands, CommandQueue& queue, const ConnectionControl& connection,
                             UserInterface& ui, CommandInterpreter& interpreter, DirectionPad& pad)
    : m_commands(commands),
      m_queue(queue),
      m_connection(connection),
      m_ui(ui),
      m_interpreter(interpreter),
      m_pad(pad) {}

bool QuickCommands::IsQuickCommandKey(std::string_view key) { return findRow(key) != nullptr; }

bool QuickCommands::QuickCommandsEnabled() const { return m_connection.IsConnected(); }

bool QuickCommands::RunQuickCommand(std::string_view key) {
  const QuickRow* row = findRow(key);
  if (row == nullptr) return false;
  switch (row->action) {
    case QuickAction::Send:
      m_commands.SendCommand(row->text, false);
      break;
    case QuickAction::SendWithEcho:
      m_commands.SendCommand(row->text, true);
      break;
    case QuickAction::Prepare:
      m_interpreter.ReplaceInput(row->text);
      break;
    case QuickAction::Who:
      m_pad.QueryOnlinePlayers();
      break;
    case QuickAction::TimerDialog:
      if (m_showTimerDialog) m_showTimerDialog();
      break;
  }
  // True says that the key was known, not that something was sent; it is also returned when no
  // timer dialog is set.
  return true;
}

void QuickCommands::SendFormattedText(const std::string& text) {
  if (text.empty()) return;
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR LF counts as one break, so the LF is skipped: "look\r\nhp\n" becomes "look;hp;". A CR
    // without LF is copied unchanged.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      line += ';';
      ++i;
    } else if (text[i] == '\n') {
      // The Qt edit field ends its lines with LF alone.
      line += ';';
    } else {
      line += text[i];
    }
  }
  if (!HoldsCommandSyntax(line)) {
    // The length is checked after the joining, on the bytes that would be sent. Returning here
    // leaves the input box as it was.
    if (line.size() > kMaxCommandBytes) {
      m_ui.setStatusText(0, gbk(u8"命令行太长(超过4095字节),没有发送!"));
      return;
    }
    m_commands.SendCommand(line, false);
  } else {
    // Text with command syntax goes to the queue, whose worker interprets it, instead of reaching
    // the server as written.
    m_queue.QueueCommandString(line);
  }
  // The dialog took the box's text; the box shows what was sent, not that text twice.
  if (CommandInput* input = m_interpreter.input()) input->setText("");
  m_interpreter.AppendToInput(line);
}

}  // namespace velko
