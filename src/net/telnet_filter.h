#pragma once
// Takes the telnet commands out of the received byte stream. Every command is
// removed; only IAC WONT ECHO (FF FC 01) stays in the text, because the line
// pipeline turns it into the login-success message. A command cut by the end of a read is completed
// by the next read. NUL bytes in the text are dropped, and nothing else.
// 0xFF never occurs in GBK text, so none of this can eat game text.
//
// IAC WILL ECHO and IAC WONT ECHO are also reported, as they complete: a
// server that takes over the echo is asking for a secret, and the session
// keeps the typed line out of sight until it gives the echo back.
//
// The echo is the one option the client answers: DO ECHO to a WILL ECHO that
// turns the server's echo on, DONT ECHO to a WONT ECHO that turns it off. A
// server holds its WONT ECHO back until the client has agreed to its WILL
// ECHO, so without the answer the secret would never end. A repeated WILL or
// WONT changes nothing and is not answered, so two sides can never start to
// answer each other in a loop. Every other option is left unanswered.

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
  // Called with the bytes of an answer the server is to get.
  using Reply = std::function<void(std::string_view bytes)>;
  void setReply(Reply reply) { m_reply = std::move(reply); }

  // Appends the text of one read to out.
  void filter(std::string_view block, std::string& out);
  // Forgets a half-received command and the echo state (a new connection
  // starts clean).
  void reset();
  bool idle() const { return m_state == State::Data; }

 private:
  enum class State : unsigned char { Data, Command, Option, Subnegotiation, SubnegotiationCommand };

  void filterStream(std::string_view block, std::string& out);
  void echoCommand(bool serverEchoes);

  State m_state = State::Data;
  unsigned char m_verb = 0;
  std::size_t m_subnegotiationLength = 0;
  std::string m_work;
  bool m_serverEchoes = false;  // as last agreed with the server
  EchoReport m_echoReport;
  Reply m_reply;
};

}  // namespace velko
