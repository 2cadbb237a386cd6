#pragma once
// The receive road of the session: one read of the socket becomes telnet-free
// text, the framed server messages are cut out of it (start and end byte of
// the current site), CR goes, and the rest is handed on line by line, a
// trailing prompt included. The echo negotiation found on the way is passed
// on as it is read.

#include <cstddef>
#include <string>
#include <string_view>

#include "net/telnet_filter.h"

namespace velko {

struct SiteRecord;

class SessionReceiver {
 public:
  // Where the pieces of a read go, in the order they come out.
  class Sink {
   public:
    virtual ~Sink() = default;
    // One framed message: its start byte included, its end byte excluded.
    virtual void dispatchServerMessage(const std::string& message) = 0;
    // The heading of the location list found next to a framed message.
    virtual void locationHint(const std::string& hint) = 0;
    virtual void processLine(const std::string& line, bool newline, bool flush) = 0;
    virtual void flushOutput() = 0;
    // IAC WILL ECHO (true) or IAC WONT ECHO (false), before the text of the
    // same read goes on.
    virtual void serverEcho(bool /*serverEchoes*/) {}
    // A telnet answer to send to the server at once.
    virtual void telnetReply(std::string_view /*bytes*/) {}
  };

  // A frame that grows past this without its end byte is abandoned, so a
  // stray start byte cannot hold the rest of the session in memory.
  static constexpr std::size_t maxFrame = 1 << 20;
  static constexpr std::size_t hintLimit = 30;
  // A trailing partial line cut inside a character or an escape sequence
  // waits for the next read, up to this size.
  static constexpr std::size_t maxCarry = 8192;

  SessionReceiver(const SiteRecord& site, Sink& sink);
  // The telnet filter reports back to this object.
  SessionReceiver(const SessionReceiver&) = delete;
  SessionReceiver& operator=(const SessionReceiver&) = delete;

  // Processes one read (at most 4,096 bytes from the socket).
  void receive(std::string_view block);
  // A new connection starts outside any frame and any telnet command.
  void reset();

  bool insideFrame() const { return m_insideFrame; }
  const std::string& frameSoFar() const { return m_frame; }

  // The location hint of a text, empty when it has none.
  static std::string extractHint(std::string_view text);

 private:
  enum class Step { Done, Incomplete };
  Step extractFrame(std::string& buffer, char start, char end);
  void finishFrame();
  void emitLines(std::string& buffer);
  static bool endsInsideCharacterOrSequence(std::string_view text);

  const SiteRecord& m_site;
  Sink& m_sink;
  TelnetFilter m_telnet;
  bool m_insideFrame = false;
  std::string m_frame;
  std::string m_carry;  // the partial line held back from the last read
};

}  // namespace velko
