#pragma once
// Every way out of the program (the close box, "退出", the tray's "退出",
// the update) comes here. While connected the player is asked first; once
// agreed, the client says "quit" to the server and the shutdown steps run,
// once: every later call agrees at once.

#include <string>

namespace velko {

class CommandSink;
class ConnectionControl;
class LoginIdentity;
class SettingsStore;
class ShutdownSteps;
class UserInterface;

// The program's web page ("Options"/"WebAddress"), named in the exit question.
std::string ReadWebAddress(const SettingsStore& settings);

class ConfirmExit {
 public:
  ConfirmExit(UserInterface& ui, ConnectionControl& connection, CommandSink& commands, ShutdownSteps& steps,
              const LoginIdentity& identity, std::string webAddress);

  // True when the program may end (the steps have run); false when the
  // player said no, and then nothing has changed.
  bool Confirm();
  // SIGTERM, SIGINT: the same way out without the question.
  void ExitWithoutQuestion();

  bool done() const { return m_done; }
  // "退出系统"'s text for that login name.
  std::string questionText(const std::string& loginName) const;

 private:
  void leave();

  UserInterface& m_ui;
  ConnectionControl& m_connection;
  CommandSink& m_commands;
  ShutdownSteps& m_steps;
  const LoginIdentity& m_identity;
  std::string m_webAddress;
  bool m_done = false;
};

}  // namespace velko
