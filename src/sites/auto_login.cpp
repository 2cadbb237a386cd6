#include "sites/auto_login.h"

#include "common/gbk.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/status_pane.h"
#include "platform/roles/text_display.h"
#include "sites/site_record.h"

namespace velko {

AutoLogin::AutoLogin(const SiteRecord& site, LoginProgress& progress, CommandSink& commands, TextDisplay& display,
                     StatusPane& statusPane, Scheduler& scheduler, Seams seams)
    : m_site(site),
      m_progress(progress),
      m_commands(commands),
      m_display(display),
      m_statusPane(statusPane),
      m_seams(std::move(seams)),
      m_steps(scheduler, pauseTimer) {}

void AutoLogin::AnswerLoginPrompt(const std::string& line) {
  // An empty prompt is contained in every line, as it always was: with an
  // empty "in_id" the first line of the game is answered with the name. But
  // such a "prompt" is only acted on while it is awaited; otherwise every line
  // of the game would take the focus and reset the tray tip and the HP pane.
  // An aligned match is a byte match too: the byte search rules out nearly
  // every line of the game at memchr speed.
  auto holds = [&line](const std::string& prompt) {
    return line.find(prompt) != std::string::npos && gbktext::contains(line, prompt);
  };
  const std::string& idPrompt = m_site.idPrompt.str();
  if (holds(idPrompt) && (!idPrompt.empty() || awaitingName())) answerName();
  const std::string& passwordPrompt = m_site.passwordPrompt.str();
  if (holds(passwordPrompt) && (!passwordPrompt.empty() || awaitingPassword())) answerPassword();
}

bool AutoLogin::awaitingName() const {
  const LoginMode mode = m_progress.loginMode();
  return (mode == LoginMode::Login || mode == LoginMode::NewCharacter) &&
         m_progress.loginState() == LoginState::WaitName;
}

bool AutoLogin::awaitingPassword() const {
  return m_progress.loginMode() == LoginMode::Login && m_progress.loginState() == LoginState::WaitPassword;
}

void AutoLogin::answerName() {
  m_steps.pause(pauseMs);
  if (awaitingName()) {
    m_progress.setLoginState(m_progress.loginMode() == LoginMode::NewCharacter ? LoginState::Done
                                                                                 : LoginState::WaitPassword);
    m_steps.then([this, name = m_progress.userName()] {
      m_display.ShowText(name, true, true);
      m_commands.SendCommand(name, true);
    });
    return;
  }
  m_steps.then([this] {
    if (m_seams.focusCommandInput) m_seams.focusCommandInput();
  });
}

void AutoLogin::answerPassword() {
  m_steps.pause(pauseMs);
  const bool answer = awaitingPassword();
  if (answer) m_progress.setLoginState(LoginState::Done);
  // The password is taken when it is sent and never kept in the queue longer
  // than the pause.
  m_steps.then([this, answer] {
    if (answer)
      m_commands.SendCommand(m_progress.password(), false);
    else if (m_seams.focusCommandInput)
      m_seams.focusCommandInput();
    if (m_seams.setTrayTip) m_seams.setTrayTip(std::string());
    m_statusPane.SetStatusPaneText(std::string());
  });
}

}  // namespace velko
