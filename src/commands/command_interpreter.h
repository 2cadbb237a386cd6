#pragma once
// Turns what the player types into server commands, on the UI thread:
// history recall with "!", the "CR_LF" line-break setting, the choice between
// alias expansion, the ";"/"#" grammar and plain sending, the client "#"
// commands, and the keypad compass. While the server asks for a secret
// (password mode), a typed line bypasses all of that: see sendSecret.

#include <cstdint>
#include <functional>
#include <string>

#include "commands/client_commands.h"
#include "commands/command_history.h"
#include "commands/command_settings.h"
#include "commands/direction_keys.h"

namespace velko {

class AliasSource;
class CommandInput;
class CommandQueue;
class CommandSink;
class ConnectionControl;
class DirectionPad;
class TextDisplay;
class UserInterface;
struct SiteRecord;

class CommandInterpreter {
 public:
  // Blocks for the waits of a typed line. The window's version keeps painting.
  using Sleep = std::function<void(std::int64_t ms)>;

  // The connection and the display are also those of the client "#" commands.
  CommandInterpreter(CommandSink& commands, CommandQueue& queue, TextDisplay& display, ConnectionControl& connection,
                     UserInterface& ui, SiteRecord& site, DirectionPad& pad, Sleep sleep);

  void setInput(CommandInput* input) { m_input = input; }
  CommandInput* input() const { return m_input; }
  void setAliasSource(const AliasSource* aliases) { m_aliases = aliases; }
  void setSettings(const CommandSettings& settings);
  const CommandSettings& settings() const { return m_settings; }
  // Where "CR_LF" is read for each line (the profile), so a change in the
  // settings dialog applies at once; without it the value of setSettings counts.
  void setLineBreakSource(std::function<std::string()> source) { m_lineBreakSource = std::move(source); }
  // Whether the server is asking for a secret now (the session's password
  // mode), read at each Enter; without it no line is a secret.
  void setPasswordMode(std::function<bool()> source) { m_passwordMode = std::move(source); }
  bool passwordMode() const { return m_passwordMode && m_passwordMode(); }
  // Brings a scrolled-back terminal to its newest line.
  void setBringTerminalToBottom(std::function<void()> f) { m_bringTerminalToBottom = std::move(f); }
  ClientCommandSeams& clientCommandSeams() { return m_clientCommands.seams(); }

  CommandHistory& history() { return m_history; }
  const CommandHistory& history() const { return m_history; }

  // Enter: acts on the input box's text.
  void ProcessInputLine();
  // A line holding ";" or "#", run through the grammar; its waits block this thread.
  void RunCommandLine(const std::string& line);
  void ExecuteCommandItem(const std::string& item);
  // True when text was a client command.
  bool RunClientCommand(const std::string& text);
  static bool IsCommandLine(const std::string& text);
  // What other windows do to the input box; each gives it the focus as FocusInput does.
  // Adds text at the end of the box's text.
  void AppendToInput(const std::string& text);
  // Puts text in the box in place of its text.
  void ReplaceInput(const std::string& text);
  // Pastes the clipboard at the caret.
  void PasteIntoInput();
  // Selects the box's whole text, so that typing replaces it.
  void SelectAndFocusInput();

  // A keypad key without Ctrl: its compass command when the exits allow it.
  void SendDirectionKey(KeypadKey key);
  // A keypad key with Ctrl: true when the key has a Ctrl command (then sent, with echo).
  bool SendCtrlDirectionKey(KeypadKey key);

  // True while RunCommandLine works through a line; the echo then gets no line break.
  bool IsSendingCommandString() const { return m_sendingCommandString; }
  // At exit: the running line stops at its next wait.
  void AbortRunningLine() { m_abort = true; }

  // Gives the input box the focus unless the frame is minimised.
  void FocusInput();

 private:
  class LineActions;

  void dispatch(const std::string& text);
  void sendSecret(const std::string& text);
  void refuseLongLine();

  CommandSink& m_commands;
  CommandQueue& m_queue;
  TextDisplay& m_display;
  UserInterface& m_ui;
  SiteRecord& m_site;
  DirectionPad& m_pad;
  Sleep m_sleep;
  CommandInput* m_input = nullptr;
  const AliasSource* m_aliases = nullptr;
  CommandSettings m_settings;
  CommandHistory m_history;
  ClientCommands m_clientCommands;
  std::function<void()> m_bringTerminalToBottom;
  std::function<std::string()> m_lineBreakSource;
  std::function<bool()> m_passwordMode;
  bool m_sendingCommandString = false;
  bool m_abort = false;
};

}  // namespace velko
