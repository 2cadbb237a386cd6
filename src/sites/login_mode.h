#pragma once
// How a connection logs in, chosen in the login dialog, and how far the
// automatic login has come on the current connection.

namespace velko {

enum class LoginMode {
  None,          // the player types the name and the password
  Login,         // the name and then the password are sent for the player
  NewCharacter,  // only the name is sent
};

enum class LoginState {
  Done,             // nothing more to answer
  WaitName,         // the name prompt is awaited
  WaitPassword,     // the name went out; the password prompt is awaited
};

}  // namespace velko
