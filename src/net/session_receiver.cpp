/*
 * Turns raw reads into framed messages, whole lines and a partial last line for the Sink.
 * receive() drives it: decode() undoes compression and telnet, extractFrame() cuts messages out,
 * and emitLines() hands on what remains. Between reads, m_carry holds unfinished text the sink has
 * not seen and m_shown holds what it has. m_carry goes back in front of the next buffer, while
 * m_shown is completed by continueShownLine(). reset() belongs before a new connection's first
 * read, finish() after the last.
 */
#include "net/session_receiver.h"

#include <algorithm>

#include "common/gbk.h"
#include "net/session_text.h"
#include "sites/site_encoding.h"
#include "sites/site_record.h"

namespace velko {

using sessiontext::findByte;
using sessiontext::removeAll;

SessionReceiver::SessionReceiver(const SiteRecord& site, Sink& sink) : m_site(site), m_sink(sink) {
  m_telnet.setEchoReport([this](bool serverEchoes) { m_sink.serverEcho(serverEchoes); });
  m_telnet.setReply([this](std::string_view bytes) { m_sink.telnetReply(bytes); });
}

void SessionReceiver::setWindowSizeProvider(TelnetOptions::WindowSizeProvider provider) {
  m_telnet.options().setWindowSizeProvider(std::move(provider));
}

void SessionReceiver::reset() {
  m_telnet.reset();
  m_utf8.reset();
  m_inflater.stop();
  m_streamBroken = false;
  m_insideFrame = false;
  m_frame.clear();
  m_carry.clear();
  m_shown.clear();
}

bool SessionReceiver::endsInsideCharacterOrSequence(std::string_view text) {
  if (text.empty()) return false;
  // Half of a double-byte character at the very end.
  std::size_t i = 0;
  // Walks from the start because a byte in the lead range may also be a second byte: in B0 C4 the
  // final C4 completes a character, while a lone B0 at the end is cut.
  while (i < text.size()) {
    const std::size_t n = gbktext::charLength(text, i);
    if (n == 1 && gbktext::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 == text.size()) return true;
    i += n;
  }
  // An escape sequence whose final byte has not arrived yet.
  const std::size_t esc = text.rfind('\x1b');
  // Only the last ESC matters, and one more than 32 bytes from the end counts as finished. ESC[1;3
  // is still open, ESC[1;33m is closed by its m.
  if (esc == std::string_view::npos || text.size() - esc > 32) return false;
  if (esc + 1 == text.size()) return true;
  if (text[esc + 1] != '[') return false;
  for (std::size_t k = esc + 2; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c >= 0x40 && c <= 0x7E) return false;
  }
  return true;
}

bool SessionReceiver::onlyEscapeSequences(std::string_view text) {
  if (text.empty()) return false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\x1b') return false;
    if (++i == text.size()) return true;  // cut after its ESC
    if (text[i] != '[') return false;
    for (++i; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x40 && c <= 0x7E) break;
    }
    if (i == text.size()) return true;  // cut before its final byte
    ++i;
  }
  return true;
}

std::string SessionReceiver::extractHint(std::string_view text) {
  if (!sessiontext::containsChars(text, "bnway")) return {};
  const std::size_t a = text.find("\x1b[1;");
  const std::size_t b = text.find("\x1b[2;");
  if (a == std::string_view::npos || b == std::string_view::npos) return {};
  const auto distance = static_cast<std::ptrdiff_t>(b) - static_cast<std::ptrdiff_t>(a);
  if (distance >= static_cast<std::ptrdiff_t>(hintLimit)) return {};
  // The 7 skips a whole colour sequence such as ESC[1;33m, so with a = 0 and b = 15 the hint is
  // the 8 bytes from 7 to 14. This check also catches b before a, where distance is negative.
  if (b <= a + 7) return {};
  return std::string(text.substr(a + 7, b - (a + 7)));
}

void SessionReceiver::finishFrame() {
  m_insideFrame = false;
  LineScratch::Lease message(m_lineScratch);
  message.text().swap(m_frame);
  // A consumer may run a nested event loop; the frame state is already clean.
  m_sink.dispatchServerMessage(message.text());
}

SessionReceiver::Step SessionReceiver::extractFrame(std::string& buffer, char start, char end) {
  if (m_insideFrame) {
    const std::size_t p = findByte(buffer, end);
    if (p == std::string::npos) {
      m_frame.append(buffer);
      buffer.clear();
      if (m_frame.size() > maxFrame) {
        m_insideFrame = false;
        m_frame.clear();
      }
      return Step::Done;
    }
    if (std::string hint = extractHint(buffer); !hint.empty()) m_sink.locationHint(hint);
    m_frame.append(buffer, 0, p);
    buffer.erase(0, p + 1);
    finishFrame();
    return Step::Done;
  }
  const std::size_t s = findByte(buffer, start);
  if (s == std::string::npos) return Step::Done;
  m_insideFrame = true;
  const std::size_t e = findByte(buffer, end, s);
  if (e == std::string::npos) {
    // The text before the start byte stays in buffer. receive() must stop on Incomplete, or the
    // next call would append that text to the frame.
    m_frame.assign(buffer, s);
    buffer.resize(s);
    return Step::Incomplete;
  }
  if (std::string hint = extractHint(buffer); !hint.empty()) m_sink.locationHint(hint);
  // With S and E as the frame bytes, abSxyEcd gives s = 2 and e = 5: the frame is Sxy, and abcd
  // stays in buffer as one text.
  m_frame.assign(buffer, s, e - s);
  buffer.erase(s, e + 1 - s);
  finishFrame();
  return Step::Done;
}

bool SessionReceiver::waitForNextRead(std::string_view rest) {
  // m_shown counts too, so that the line joined from both stays within maxPartialLine. Overwriting
  // m_carry loses nothing, because its old content was moved out before the lines were split.
  if (m_fullRead && m_shown.size() + rest.size() <= maxPartialLine) {
    m_carry.assign(rest);
    m_sink.tailHeld();
    return true;
  }
  // Shown now, a cut character or sequence would be two broken halves, and
  // a colour alone is no line.
  if (rest.size() <= maxCarry && (endsInsideCharacterOrSequence(rest) || onlyEscapeSequences(rest))) {
    m_carry.assign(rest);
    return true;
  }
  return false;
}

void SessionReceiver::releaseHeldTail() {
  if (m_carry.empty()) return;
  LineScratch::Lease held(m_readScratch);
  held.text().swap(m_carry);
  // Left true, this would make waitForNextRead() hold the same text again. A cut character or bare
  // colours are still held.
  m_fullRead = false;
  emitLines(held.text());
}

// Returns where the next line starts: 0 when no partial line was shown, npos when buffer is used
// up. With HP:1 shown and 00, a line feed and ok read, the line is HP:100 and the result is 3.
std::size_t SessionReceiver::continueShownLine(std::string& buffer) {
  if (m_shown.empty()) return 0;
  const std::size_t lf = buffer.find('\n');
  if (lf == std::string::npos) {
    if (waitForNextRead(buffer)) return std::string::npos;
    const std::size_t shownBefore = m_shown.size();
    m_shown += buffer;
    // A copy, so that the text stays valid if the sink calls endPartialLine() meanwhile.
    std::string text = m_shown;
    if (text.size() > maxPartialLine) {
      m_shown.clear();
      m_sink.partialLineEnded(text, buffer, true);
      m_sink.flushOutput();
    } else {
      m_sink.partialLine(text, shownBefore);
    }
    return std::string::npos;
  }
  const std::string rest = buffer.substr(0, lf);
  std::string line = m_shown + rest;
  m_shown.clear();
  m_sink.partialLineEnded(line, rest, !rest.empty() && !onlyEscapeSequences(rest));
  return lf + 1;
}

void SessionReceiver::emitPartial(std::string_view rest, bool linesBefore) {
  if (waitForNextRead(rest)) {
    // The tail is held back, but the lines before it were already processed and should not wait
    // for the next read to be flushed.
    if (linesBefore) m_sink.flushOutput();
    return;
  }
  // A prompt, or a line cut by the end of the read: shown now.
  m_shown.assign(rest);
  const std::string text = m_shown;
  m_sink.partialLine(text, 0);
}

void SessionReceiver::emitLines(std::string& buffer) {
  std::size_t from = continueShownLine(buffer);
  if (from == std::string::npos) return;
  bool linesBefore = from > 0;
  for (std::size_t lf = buffer.find('\n', from); lf != std::string::npos; lf = buffer.find('\n', from)) {
    LineScratch::Lease line(m_lineScratch);
    line.text().assign(buffer, from, lf - from);
    m_sink.processLine(line.text(), true, false);
    from = lf + 1;
    linesBefore = true;
  }
  if (from < buffer.size()) {
    emitPartial(std::string_view(buffer).substr(from), linesBefore);
  } else {
    m_sink.flushOutput();
  }
}

void SessionReceiver::finish() {
  std::string held;
  held.swap(m_carry);
  const bool heldText = !held.empty() && !onlyEscapeSequences(held);
  if (!m_shown.empty()) {
    std::string line = m_shown + held;
    m_shown.clear();
    m_sink.partialLineEnded(line, held, heldText);
  } else if (heldText) {
    m_sink.processLine(held, true, false);
  }
  m_sink.flushOutput();
}

bool SessionReceiver::decode(std::string_view block, std::string& text) {
  while (!block.empty()) {
    if (!m_inflater.active()) {
      // filter() may take only part of block. Once compression starts, the next turn gives the
      // remainder to the inflater.
      const std::size_t taken = m_telnet.filter(block, text);
      block.remove_prefix(taken);
      if (m_telnet.takeCompressionStart()) m_inflater.start();
      continue;
    }
    m_inflated.clear();
    const MccpInflater::Result result = m_inflater.inflate(block, m_inflated);
    // A second start inside the compressed stream has nothing left to start.
    for (std::string_view plain = m_inflated; !plain.empty();) plain.remove_prefix(m_telnet.filter(plain, text));
    m_telnet.takeCompressionStart();
    // Checked after filtering, so what was inflated before the damage still reaches text.
    if (result.status == MccpInflater::Status::Corrupt) return false;
    block.remove_prefix(result.consumed);
  }
  return true;
}

void SessionReceiver::receive(std::string_view block) {
  if (m_streamBroken) return;
  // One string for each depth, so that a consumer running a nested event
  // loop cannot disturb it.
  LineScratch::Lease read(m_readScratch);
  std::string& buffer = read.text();
  buffer.reserve(block.size());
  m_telnet.options().setUtf8(m_site.encoding == SiteEncoding::Utf8);
  const bool intact = decode(block, buffer);
  // A prompt mark says the unfinished end is a prompt: no read is awaited.
  m_fullRead = block.size() >= fullRead && !m_telnet.promptAtEnd();
  if (m_site.encoding == SiteEncoding::Utf8) {
    std::string text;
    text.reserve(buffer.size());
    m_utf8.convert(buffer, text);
    buffer.swap(text);
  }
  removeAll(buffer, "\x1b[K");
  removeAll(buffer, "\x1b[256D");

  const char start = static_cast<char>(m_site.frameStartByte & 0xFF);
  const char end = static_cast<char>(m_site.frameEndByte & 0xFF);
  while (m_insideFrame || findByte(buffer, start) != std::string::npos) {
    if (extractFrame(buffer, start, end) == Step::Incomplete) break;
    // With a frame still open, an empty buffer would keep this loop turning forever.
    if (buffer.empty()) break;
  }

  buffer.erase(std::remove(buffer.begin(), buffer.end(), '\r'), buffer.end());
  // Joined after the frame search and CR removal, which the held text already went through in its
  // own read.
  if (!m_carry.empty()) {
    buffer.insert(0, m_carry);
    m_carry.clear();
  }
  if (buffer.empty()) {
    m_sink.flushOutput();
  } else {
    emitLines(buffer);
  }
  // Text decoded before the damage has been handled by now. m_streamBroken is set before the sink
  // is told, so a receive() from inside that call does nothing.
  if (!intact) {
    m_streamBroken = true;
    m_sink.compressionFailed();
  }
}

}  // namespace velko
