#include "shell/confirm_exit.h"

#include "common/settings_store.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "platform/user_interface.h"
#include "shell/login_identity.h"
#include "shell/shutdown_steps.h"

namespace velko {

// The demo world's own web server, where a fresh install looks for news.
std::string ReadWebAddress(const SettingsStore& settings) {
  return settings.GetProfileString("Options", "WebAddress", "http://127.0.0.1:6717/");
}

ConfirmExit::ConfirmExit(UserInterface& ui, ConnectionControl& connection, CommandSink& commands,
                         ShutdownSteps& steps, const LoginIdentity& identity, std::string webAddress)
    : m_ui(ui),
      m_connection(connection),
      m_commands(commands),
      m_steps(steps),
      m_identity(identity),
      m_webAddress(std::move(webAddress)) {}

std::string ConfirmExit::questionText(const std::string& loginName) const {
  return loginName + gbk(u8":你已经连线，是否真的要退出呢?\t\n如果有什么问题可以去:\n") + m_webAddress +
         gbk(u8"\n看一下有没有新的版本出来 :)");
}

bool ConfirmExit::Confirm() {
  if (m_done) return true;
  if (m_connection.IsConnected()) {
    const MessageResult answer = m_ui.messageBox(questionText(m_identity.loginName()), gbk(u8"退出系统"),
                                                 MessageButtons::YesNo, MessageIcon::Warning);
    // A signal may have taken the way out while the question was up.
    if (answer != MessageResult::Yes) return m_done;
  }
  leave();
  return true;
}

void ConfirmExit::ExitWithoutQuestion() {
  if (!m_done) leave();
}

void ConfirmExit::leave() {
  // Marked first: a close asked for while the steps run agrees at once.
  m_done = true;
  if (m_connection.IsConnected()) {
    m_steps.switchTriggersOffInMemory();
    m_commands.SendCommand("quit", true);
  }
  m_steps.saveCharacterData();
  m_steps.savePlacement();
  m_steps.unregisterHotKeys();
  m_steps.removeTrayIcon();
  m_steps.finishDownloads();
  m_steps.closeSocket();
  m_steps.releaseSkin();
}

}  // namespace velko
