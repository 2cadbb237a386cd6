/*
 * Takes the text of the input box on Enter and brings it to the server by one of several roads.
 * ProcessInputLine handles empty, overlong and secret lines first, then history recall, the
 * history entry and the line-break setting, and passes the result to dispatch. There the site's
 * syntax switch and the text itself choose between a plain send, the alias queue and the grammar,
 * which runs here through LineActions. The keypad methods send their commands directly, and the
 * box methods do nothing until an input box is set.
 */
#include "commands/command_interpreter.h"

#include "commands/alias_source.h"
#include "commands/command_grammar.h"
#include "commands/command_input.h"
#include "commands/direction_pad.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_queue.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/text_display.h"
#include "platform/user_interface.h"
#include "sites/site_record.h"

namespace velko {

// The typed-line road: items echo, repetitions do not, waits block the UI thread.
class CommandInterpreter::LineActions : public CommandItemActions {
 public:
  explicit LineActions(CommandInterpreter& owner) : m_owner(owner) {}
  void sendItem(const std::string& text) override { m_owner.m_commands.SendCommand(text, true); }
  void sendRepeat(const std::string& text) override { m_owner.m_commands.SendCommand(text, false); }
  bool clientCommand(const std::string& text) override { return m_owner.RunClientCommand(text); }
  // The flag is tested on both sides of the sleep, since AbortRunningLine may be called while the
  // sleep runs. Without a sleep function the line goes on at once.
  bool pause(std::int64_t ms) override {
    if (m_owner.m_abort) return false;
    if (m_owner.m_sleep) m_owner.m_sleep(ms);
    return !m_owner.m_abort;
  }
  void status(const std::string& text) override { m_owner.m_ui.setStatusText(0, text); }
  void report(const std::string& text) override { m_owner.m_display.ShowText(text, true, true); }

 private:
  CommandInterpreter& m_owner;
};

// m_history takes its start value from m_settings, so m_settings must stay declared before
// m_history in the class: members are initialised in declaration order.
CommandInterpreter::CommandInterpreter(CommandSink& commands, CommandQueue& queue, TextDisplay& display,
                                       ConnectionControl& connection, UserInterface& ui, SiteRecord& site,
                                       DirectionPad& pad, Sleep sleep)
    : m_commands(commands),
      m_queue(queue),
      m_display(display),
      m_ui(ui),
      m_site(site),
      m_pad(pad),
      m_sleep(std::move(sleep)),
      m_history(m_settings.keepLastLine),
      m_clientCommands(connection, display) {}

// The history only learns the new rule here; its items are brought into line by the next add.
void CommandInterpreter::setSettings(const CommandSettings& settings) {
  m_settings = settings;
  m_history.setKeepLastLine(settings.keepLastLine);
}

void CommandInterpreter::refuseLongLine() {
  m_ui.setStatusText(0, gbk(u8"命令行太长(超过4095字节),没有发送!"));
}

void CommandInterpreter::ProcessInputLine() {
  if (m_input == nullptr) return;
  std::string text = m_input->text();
  // Enter on an empty box sends an empty command without echo and leaves the history alone.
  if (text.empty()) {
    m_commands.SendCommand("", false);
    return;
  }
  // The text stays in the box, so the player can shorten it.
  if (text.size() > kMaxCommandBytes) {
    refuseLongLine();
    return;
  }
  // Must come before the trimming and the "!" recall below, or a password with a leading blank or
  // "!" would be changed.
  if (passwordMode()) {
    sendSecret(text);
    return;
  }
  // Only leading spaces and tabs go; trailing ones stay. A line of nothing but these becomes
  // empty, skips the history and still goes on to dispatch.
  std::size_t firstNonBlank = text.find_first_not_of(" \t");
  text.erase(0, firstNonBlank == std::string::npos ? text.size() : firstNonBlank);

  if (!text.empty() && text[0] == '!') {
    CommandHistory::Recall recalled = m_history.recall(text);
    if (recalled.error != CommandHistory::RecallError::None) {
      m_display.ShowText(
          recalled.error == CommandHistory::RecallError::NotFound ? "#History not found!\n" : "#History not range!\n",
          true, true);
      // A failed recall sends nothing; the box shows the last history item again.
      m_history.selectLast();
      m_input->showHistory(m_history);
      return;
    }
    // From here on the recalled line is treated as if it had been typed, so add moves it to the
    // newest place in the history.
    text = recalled.text;
  }
  if (!text.empty()) {
    // Entered before the line-break setting is applied, so the history keeps the line without that
    // change.
    m_history.add(text);
    m_input->showHistory(m_history);
  }
  if (m_bringTerminalToBottom) m_bringTerminalToBottom();

  text = ApplyLineBreakSetting(text, m_lineBreakSource ? m_lineBreakSource() : m_settings.lineBreak);
  // Checked again because the text may no longer be the one measured above.
  if (text.size() > kMaxCommandBytes) {
    refuseLongLine();
    return;
  }
  dispatch(text);
}

void CommandInterpreter::sendSecret(const std::string& text) {
  // A password goes out exactly as typed and leaves no trace here: no "!"
  // recall, alias, ";" / "#" grammar or line-break setting may take it apart
  // (the grammar would echo its pieces), the history never holds it, and
  // without the echo it never reaches the terminal, hence never the log.
  // The box is emptied whatever KeepLastline says.
  m_input->setText(std::string());
  if (m_bringTerminalToBottom) m_bringTerminalToBottom();
  m_commands.SendCommand(text, false);
}

// With the syntax switch at 0 the text goes out whole, with ";" and "#" in it. Otherwise a command
// line is first tried as an alias name, and the grammar runs it when no alias, or an empty one, is
// found.
void CommandInterpreter::dispatch(const std::string& text) {
  if (m_site.syntaxSwitch == 0) {
    m_commands.SendCommand(text, true);
    return;
  }
  if (IsCommandLine(text)) {
    std::optional<std::string> alias = m_aliases ? m_aliases->LookupAlias(text) : std::nullopt;
    if (alias && !alias->empty()) {
      // An alias of one plain command, with the worker idle, goes out from
      // here as the worker would send it, without waiting for two thread
      // switches; anything else keeps its order in the queue.
      const bool plain = alias->size() <= kMaxCommandBytes && alias->find('\x1A') == std::string::npos &&
                         !HoldsCommandSyntax(*alias) && !m_aliases->LookupAlias(*alias);
      // The worker looks a queued string up as an alias once more, so a command that is itself an
      // alias name does not count as plain and is left to it.
      if (plain && m_queue.queueIdle()) {
        m_commands.SendCommand(*alias, true);
      } else {
        m_queue.QueueCommandString(*alias);
      }
    } else {
      RunCommandLine(text);
    }
    return;
  }
  // Reached by lines that begin with a channel verb: "say a;b" skips the alias lookup but is still
  // cut into "say a" and "b".
  if (HoldsCommandSyntax(text)) {
    RunCommandLine(text);
  } else {
    m_commands.SendCommand(text, true);
  }
}

void CommandInterpreter::RunCommandLine(const std::string& line) {
  LineActions actions(*this);
  m_sendingCommandString = true;
  RunCommandPieces(line, actions);
  m_sendingCommandString = false;
}

// Runs a single item without the status texts and without setting m_sendingCommandString.
void CommandInterpreter::ExecuteCommandItem(const std::string& item) {
  LineActions actions(*this);
  RunCommandItem(item, actions);
}

bool CommandInterpreter::RunClientCommand(const std::string& text) { return m_clientCommands.Run(text); }

bool CommandInterpreter::IsCommandLine(const std::string& text) { return velko::IsCommandLine(text); }

void CommandInterpreter::AppendToInput(const std::string& text) {
  if (m_input == nullptr) return;
  m_input->setText(m_input->text() + text);
  FocusInput();
}

void CommandInterpreter::ReplaceInput(const std::string& text) {
  if (m_input == nullptr) return;
  m_input->setText(text);
  FocusInput();
}

void CommandInterpreter::PasteIntoInput() {
  if (m_input == nullptr) return;
  m_input->pasteAtCaret();
  FocusInput();
}

void CommandInterpreter::SelectAndFocusInput() {
  if (m_input == nullptr) return;
  m_input->selectAll();
  FocusInput();
}

void CommandInterpreter::SendDirectionKey(KeypadKey key) {
  std::optional<DirectionKeyCommand> row = PlainDirectionKey(key, m_site.easyCommands != 0);
  if (!row) return;
  // A row without an exit is sent unconditionally; one with an exit needs the site's number pad
  // setting or the pad's flag for that exit. The box gets the focus even when the command is held
  // back.
  if (!row->exit || m_site.numberPad != 0 || m_pad.exitFlag(*row->exit))
    m_commands.SendCommand(row->command, row->echo);
  FocusInput();
}

bool CommandInterpreter::SendCtrlDirectionKey(KeypadKey key) {
  std::optional<std::string> command = CtrlDirectionKey(key, m_site.easyCommands != 0);
  if (!command) return false;
  m_commands.SendCommand(*command, true);
  return true;
}

void CommandInterpreter::FocusInput() {
  if (m_input != nullptr && !m_input->frameMinimised()) m_input->focus();
}

}  // namespace velko
