#pragma once
// Takes the telnet commands out of the received byte stream. The client
// answers no negotiation, so every command is simply removed; only IAC WONT
// ECHO (FF FC 01) stays in the text, because the line pipeline turns it into
// the login-success message. A command cut by the end of a read is completed
// by the next read. NUL bytes in the text are dropped, and nothing else.
// 0xFF never occurs in GBK text, so none of this can eat game text.
//
// IAC WILL ECHO and IAC WONT ECHO are also reported, as they complete: a
// server that takes over the echo is asking for a secret, and the session
// keeps the typed line out of sight until it gives the echo back.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velko {

class TelnetFilter {
 public:
  // A subnegotiation longer than this is abandoned, so a lost IAC SE cannot
  // swallow the rest of the session.
  static constexpr std::size_t maxSubnegotiation = 8192;

  // Called with true for IAC WILL ECHO (the server echoes), false for IAC
  // WONT ECHO, in the order they occur in the stream.
  using EchoReport = std::function<void(bool serverEchoes)>;
  void setEchoReport(EchoReport report) { m_echoReport = std::move(report); }

  // Appends the text of one read to out.
  void filter(std::string_view block, std::string& out);
  // Forgets a half-received command (a new connection starts clean).
  void reset();
  bool idle() const { return m_state == State::Data; }

 private:
  enum class State : unsigned char { Data, Command, Option, Subnegotiation, SubnegotiationCommand };

  void filterStream(std::string_view block, std::string& out);

  State m_state = State::Data;
  unsigned char m_verb = 0;
  std::size_t m_subnegotiationLength = 0;
  std::string m_work;
  EchoReport m_echoReport;
};

}  // namespace velko
