#pragma once
// The world's side of the telnet ECHO option. The world offers to echo (IAC
// WILL ECHO) before a password prompt, so the client keeps what is typed out
// of sight, and gives the echo back (IAC WONT ECHO) once the password is in.
// As telnet servers do, it gives back only an echo the client has taken (IAC
// DO ECHO): until the client's answer has come the option was never on, and a
// WONT ECHO would answer nothing. A withdrawal made before the answer is
// carried out when the answer comes. No answer is ever answered twice, so the
// two sides cannot talk in a loop.

#include <string>

namespace velko::demo {

class EchoOption {
 public:
  // The bytes that offer the echo; every password prompt opens with them.
  std::string offer();
  // The bytes that give the echo back now: empty while the client has not
  // answered the offer (the answer then gets them) or the echo is off.
  std::string withdraw();
  // The client's DO ECHO (true) or DONT ECHO (false); the bytes to answer with.
  std::string answer(bool clientAgrees);

 private:
  enum class State { Off, Offered, On };
  State m_state = State::Off;
  bool m_wanted = false;
};

}  // namespace velko::demo
