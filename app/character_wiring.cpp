// The character: the login record, its files and the auto-login.
#include "application.h"
#include "commands/command_interpreter.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_user_interface.h"
#include "net/session.h"
#include "shell/ui/main_frame.h"
#include "sites/auto_login.h"
#include "sites/character_data.h"
#include "sites/password_codec.h"

namespace velko {

void Application::createCharacterData() {
  CharacterFileSeams files;
  characterFileSeams(files);
  m_characters = std::make_unique<CharacterData>(
      m_settings.programFolder(), m_site, *m_ui, *this, *m_scheduler,
      m_settings.GetProfileString("Options", "PasswordKey", kDefaultPasswordKey), files);

  Session::Seams& seams = m_session->seams();
  seams.storedLogin = [this] {
    StoredLogin stored = m_characters->storedLogin();
    LoginFields f;
    f.host = stored.host;
    f.port = stored.port;
    f.userName = stored.userName;
    f.password = stored.password;
    // A server named on the command line replaces the record's for this run;
    // a record that names no server yet (the first run) takes the chosen site's.
    const bool commandLineServer = !m_commandLine.empty() && !m_server.host.empty();
    if (commandLineServer || f.host.empty() || f.port == 0) {
      f.host = m_server.host;
      f.port = static_cast<unsigned>(m_server.port);
    }
    return f;
  };
  seams.rememberLogin = [this](const LoginFields& f) {
    m_characters->RememberLogin(f.host, f.port, f.userName, f.password);
  };
  seams.loadCharacterData = [this](const std::string&) { m_characters->LoadOnConnect(); };

  m_loginProgress = std::make_unique<LoginProgressOf<Session>>(*m_session);
  AutoLogin::Seams loginSeams;
  // Only the focus: a prompt seen while the player types must not select
  // (and so let the next key replace) what is in the box.
  loginSeams.focusCommandInput = [this] {
    if (m_interpreter) m_interpreter->FocusInput();
  };
  m_autoLogin = std::make_unique<AutoLogin>(m_site, *m_loginProgress, *this, *this, *this, *m_scheduler, loginSeams);
  m_session->lineConsumers().answerLoginPrompt = [this](const std::string& line) {
    m_autoLogin->AnswerLoginPrompt(line);
  };
  m_characters->LoadStartupData();
}

}  // namespace velko

