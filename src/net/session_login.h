#pragma once
// The login dialog as the session sees it, and the values it carries.

#include <string>

#include "sites/login_mode.h"

namespace velko {

struct LoginFields {
  std::string host;
  unsigned port = 0;
  std::string userName;
  std::string password;  // plain text, in memory only; never logged or shown
  LoginMode loginMode = LoginMode::Login;
};

class SessionLogin {
 public:
  virtual ~SessionLogin() = default;
  // Runs the login dialog modally. On entry `fields` holds the stored login
  // (host, port and user name of the login record, its decoded password) and
  // LoginMode::Login; the dialog takes the password only when its save-password
  // flag is set, else it keeps the one it last held. On return `fields` holds
  // what the dialog left, login mode included. True when it was confirmed.
  virtual bool RunLoginDialog(LoginFields& fields) = 0;
};

}  // namespace velko
