#pragma once
// The receive road of the session: one read of the socket becomes telnet-free
// GBK text (a UTF-8 site's text converted), the framed server messages are cut out of it (start and end byte of
// the current site), CR goes, and the rest is handed on line by line. The echo
// negotiation found on the way is passed on as it is read. Once the server
// starts MCCP2, what follows its start is inflated first, in the same read.
//
// A read may end anywhere in a line. The unfinished line at its end is shown
// at once, since it may be a prompt that waits for the player, and the next
// read decides what it was: one that begins with the line end leaves it as
// it was, one that begins with more text completes it, so the whole line goes
// on once more, whole. A command sent in between (the player's answer) or
// other text shown ends it as a prompt. A line end always ends the line,
// whatever sequence it cuts. A read whose text ends in IAC GA or IAC EOR
// ends in a prompt: its unfinished line is shown at once, full read or not.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/utf8_gbk_stream.h"
#include "net/line_scratch.h"
#include "net/mccp_inflater.h"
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
    // A complete line.
    virtual void processLine(const std::string& line, bool newline, bool flush) = 0;
    // The unfinished line at the end of a read (a prompt, or a line cut by
    // the read), to be shown at once: `text` is all of it so far, and its
    // first `shownBefore` bytes are the partial line shown last (0 for a new
    // line).
    virtual void partialLine(const std::string& text, std::size_t shownBefore) = 0;
    // The line end of the partial line shown last has come: `line` is the
    // whole line, `rest` what came before the line end. `addsText` is false
    // when the rest holds no text (nothing, or only escape sequences): the
    // line is then the one already offered.
    virtual void partialLineEnded(const std::string& line, const std::string& rest, bool addsText) = 0;
    virtual void flushOutput() = 0;
    // IAC WILL ECHO (true) or IAC WONT ECHO (false), before the text of the
    // same read goes on.
    virtual void serverEcho(bool /*serverEchoes*/) {}
    // A telnet answer to send to the server at once.
    virtual void telnetReply(std::string_view /*bytes*/) {}
    // The unfinished end of a full read is held for the read that follows
    // it: call releaseHeldTail() if none comes soon.
    virtual void tailHeld() {}
    // The server's compressed stream was corrupt: the rest of that read and
    // every later read of the connection are dropped; it cannot go on.
    virtual void compressionFailed() {}
  };

  // A frame that grows past this without its end byte is abandoned, so a
  // stray start byte cannot hold the rest of the session in memory.
  static constexpr std::size_t maxFrame = 1 << 20;
  static constexpr std::size_t hintLimit = 30;
  // A trailing partial line cut inside a character or an escape sequence
  // waits for the next read, up to this size.
  static constexpr std::size_t maxCarry = 8192;
  // A shown partial line that grows past this without a line end is ended
  // there, so a server that never sends one cannot grow it without bound.
  static constexpr std::size_t maxPartialLine = 65536;

  SessionReceiver(const SiteRecord& site, Sink& sink);
  // The telnet filter reports back to this object.
  SessionReceiver(const SessionReceiver&) = delete;
  SessionReceiver& operator=(const SessionReceiver&) = delete;

  // A read this long filled the socket's read buffer: more is most likely waiting.
  static constexpr std::size_t fullRead = 4096;

  // Processes one read (at most 4,096 bytes from the socket). The unfinished
  // end of a full read is almost always a line the read cut, not a prompt:
  // it waits for the next read, so the line is shown and offered whole once.
  void receive(std::string_view block);
  // No read followed the held end of a full read: it was a prompt after all.
  void releaseHeldTail();
  // A new connection starts outside any frame and any telnet command.
  void reset();
  // The connection has ended: what is held back is shown and the shown
  // partial line ends as it is (a partial line of nothing but escape
  // sequences is no line).
  void finish();
  // A command went to the server, or other text was shown: the partial line
  // shown last was a prompt, and the next read starts a new line.
  void endPartialLine() { m_shown.clear(); }

  // The terminal's size for NAWS, and the terminal was resized.
  void setWindowSizeProvider(TelnetOptions::WindowSizeProvider provider);
  void windowResized() { m_telnet.options().windowResized(); }
  const TelnetOptions& telnetOptions() const { return m_telnet.options(); }
  TelnetOptions& telnetOptions() { return m_telnet.options(); }
  bool compressing() const { return m_inflater.active(); }

  bool insideFrame() const { return m_insideFrame; }
  const std::string& frameSoFar() const { return m_frame; }

  // The location hint of a text, empty when it has none.
  static std::string extractHint(std::string_view text);

 private:
  enum class Step { Done, Incomplete };
  Step extractFrame(std::string& buffer, char start, char end);
  void finishFrame();
  void emitLines(std::string& buffer);
  std::size_t continueShownLine(std::string& buffer);
  void emitPartial(std::string_view rest, bool linesBefore);
  // Keeps `rest`, the unfinished end of this read, for the next read: the
  // end of a full read (most likely a line the read cut), a piece cut inside
  // a character or an escape sequence, or colours still without their text.
  bool waitForNextRead(std::string_view rest);
  // Inflates and filters one read into text; false when its compressed
  // stream was corrupt.
  bool decode(std::string_view block, std::string& text);
  static bool endsInsideCharacterOrSequence(std::string_view text);
  static bool onlyEscapeSequences(std::string_view text);

  const SiteRecord& m_site;
  Sink& m_sink;
  TelnetFilter m_telnet;
  MccpInflater m_inflater;
  bool m_streamBroken = false;  // a corrupt compressed stream: nothing more is readable
  std::string m_inflated;
  // A UTF-8 site's text after the telnet filter: by then compression is
  // undone and the subnegotiations are out, and the frame bytes and line
  // ends, being ASCII, come through as they were.
  Utf8GbkStream m_utf8;
  bool m_fullRead = false;  // the read being processed filled the read buffer
  bool m_insideFrame = false;
  std::string m_frame;
  std::string m_carry;  // the partial line held back, unshown, from the last read
  std::string m_shown;  // the partial line shown last, while its line end may still come
  // The text of a read and its lines, in strings kept from one read to the
  // next, so that a line costs no allocation.
  LineScratch m_readScratch;
  LineScratch m_lineScratch;
};

}  // namespace velko
