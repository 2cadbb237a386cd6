#pragma once
// The session's view of the login dialog (SessionLogin) over a LoginForm:
// the stored login goes into the form's fields, the modal run happens in
// whatever `runModal` the frame gives (the Qt dialog, or a test's script),
// and the fields come back to the session.

#include <functional>

#include "net/login_form.h"
#include "net/session_login.h"

namespace velko {

class LoginPrompter : public SessionLogin {
 public:
  using RunModal = std::function<bool(LoginForm&)>;
  LoginPrompter(LoginForm& form, RunModal runModal);

  bool RunLoginDialog(LoginFields& fields) override;

 private:
  LoginForm& m_form;
  RunModal m_runModal;
};

}  // namespace velko
