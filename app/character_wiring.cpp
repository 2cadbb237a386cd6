// The character: the login record, its files and the auto-login.
#include "application.h"
#include "core_objects.h"
#include "commands/command_interpreter.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_user_interface.h"
#include "net/session.h"
#include "shell/ui/main_frame.h"
#include "sites/auto_login.h"
#include "sites/character_data.h"
#include "sites/password_codec.h"

namespace velko {

void Application::wireCharacterData() {
  CoreObjects& core = *m_core;
  Session::Seams& seams = core.session.seams();
  seams.storedLogin = [this] {
    StoredLogin stored = m_core->characters.storedLogin();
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
  seams.rememberLogin = [characters = &core.characters](const LoginFields& f) {
    characters->RememberLogin(f.host, f.port, f.userName, f.password);
  };
  seams.loadCharacterData = [characters = &core.characters](const std::string&) { characters->LoadOnConnect(); };
  core.session.lineConsumers().answerLoginPrompt = [autoLogin = &core.autoLogin](const std::string& line) {
    autoLogin->AnswerLoginPrompt(line);
  };
  core.characters.LoadStartupData();
}

}  // namespace velko

