#pragma once
// Takes the telnet commands out of the received byte stream. Every command is
// removed; only IAC WONT ECHO (FF FC 01) stays in the text, because the line
// pipeline turns it into the login-success message. A command cut by the end of a read is completed
// by the next read. NUL bytes in the text are dropped, and nothing else.
// 0xFF never occurs in GBK text, so none of this can eat game text.
//
// The options themselves are negotiated by TelnetOptions (one row per
// option, RFC 1143 so that nothing loops); the filter hands it every verb and
// every complete subnegotiation. IAC GA and IAC EOR mark the end of a
// prompt. IAC SB COMPRESS2 IAC SE, once compression is agreed, ends the plain
// stream: the filter stops right after it, and the caller inflates the rest.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "net/telnet_options.h"

namespace velko {

class TelnetFilter {
 public:
  // A subnegotiation longer than this is abandoned, so a lost IAC SE cannot
  // swallow the rest of the session.
  static constexpr std::size_t maxSubnegotiation = 8192;

  // Called after each IAC WILL ECHO or IAC WONT ECHO, in the order they
  // occur in the stream, with whether the server now echoes.
  using EchoReport = TelnetOptions::EchoReport;
  void setEchoReport(EchoReport report) { m_options.setEchoReport(std::move(report)); }
  // Called with the bytes of an answer the server is to get.
  using Reply = TelnetOptions::Reply;
  void setReply(Reply reply) { m_options.setReply(std::move(reply)); }
  TelnetOptions& options() { return m_options; }
  const TelnetOptions& options() const { return m_options; }

  // Appends the text of one read to out and returns how many bytes of it
  // were taken: all of them, or fewer when compression starts after them.
  std::size_t filter(std::string_view block, std::string& out);
  // Forgets a half-received command and every option (a new connection
  // starts clean).
  void reset();
  bool idle() const { return m_state == State::Data; }
  // The last filter() stopped after the start of compression (true once).
  bool takeCompressionStart() { return std::exchange(m_compressionStarts, false); }
  // An IAC GA or IAC EOR came after the last text: what came before it is a
  // prompt, complete as it is.
  bool promptAtEnd() const { return m_promptAtEnd; }

 private:
  enum class State : unsigned char { Data, Command, Option, Subnegotiation, SubnegotiationCommand };

  // Returns true when the subnegotiation just ended starts compression.
  bool endSubnegotiation();

  State m_state = State::Data;
  unsigned char m_verb = 0;
  std::string m_subnegotiation;  // its option byte, then its data
  bool m_promptAtEnd = false;
  bool m_compressionStarts = false;
  TelnetOptions m_options;
};

}  // namespace velko
