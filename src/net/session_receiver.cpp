#include "net/session_receiver.h"

#include <algorithm>

#include "common/gbk.h"
#include "net/session_text.h"
#include "sites/site_record.h"

namespace velko {

using sessiontext::findByte;
using sessiontext::removeAll;

SessionReceiver::SessionReceiver(const SiteRecord& site, Sink& sink) : m_site(site), m_sink(sink) {
  m_telnet.setEchoReport([this](bool serverEchoes) { m_sink.serverEcho(serverEchoes); });
  m_telnet.setReply([this](std::string_view bytes) { m_sink.telnetReply(bytes); });
}

void SessionReceiver::reset() {
  m_telnet.reset();
  m_insideFrame = false;
  m_frame.clear();
  m_carry.clear();
}

bool SessionReceiver::endsInsideCharacterOrSequence(std::string_view text) {
  if (text.empty()) return false;
  // Half of a double-byte character at the very end.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = gbktext::charLength(text, i);
    if (n == 1 && gbktext::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 == text.size()) return true;
    i += n;
  }
  // An escape sequence whose final byte has not arrived yet.
  const std::size_t esc = text.rfind('\x1b');
  if (esc == std::string_view::npos || text.size() - esc > 32) return false;
  if (esc + 1 == text.size()) return true;
  if (text[esc + 1] != '[') return false;
  for (std::size_t k = esc + 2; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c >= 0x40 && c <= 0x7E) return false;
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
  if (b <= a + 7) return {};
  return std::string(text.substr(a + 7, b - (a + 7)));
}

void SessionReceiver::finishFrame() {
  m_insideFrame = false;
  std::string message;
  message.swap(m_frame);
  // A consumer may run a nested event loop; the frame state is already clean.
  m_sink.dispatchServerMessage(message);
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
    m_frame.assign(buffer, s);
    buffer.resize(s);
    return Step::Incomplete;
  }
  if (std::string hint = extractHint(buffer); !hint.empty()) m_sink.locationHint(hint);
  m_frame.assign(buffer, s, e - s);
  buffer.erase(s, e + 1 - s);
  finishFrame();
  return Step::Done;
}

void SessionReceiver::emitLines(std::string& buffer) {
  std::size_t from = 0;
  for (std::size_t lf = buffer.find('\n'); lf != std::string::npos; lf = buffer.find('\n', from)) {
    m_sink.processLine(buffer.substr(from, lf - from), true, false);
    from = lf + 1;
  }
  if (from < buffer.size()) {
    std::string_view rest = std::string_view(buffer).substr(from);
    if (rest.size() <= maxCarry && endsInsideCharacterOrSequence(rest)) {
      // Cut inside a character or a colour sequence by the end of the read:
      // shown now it would be two broken halves, so it waits for the rest.
      m_carry.assign(rest);
      if (from > 0) m_sink.flushOutput();
      return;
    }
    // A prompt, or half a line cut by the end of the read: shown as a line now.
    m_sink.processLine(std::string(rest), true, true);
  } else {
    m_sink.flushOutput();
  }
}

void SessionReceiver::receive(std::string_view block) {
  // Local, so that a consumer running a nested event loop cannot disturb it.
  std::string buffer;
  buffer.reserve(block.size());
  m_telnet.filter(block, buffer);
  removeAll(buffer, "\x1b[K");
  removeAll(buffer, "\x1b[256D");

  const char start = static_cast<char>(m_site.frameStartByte & 0xFF);
  const char end = static_cast<char>(m_site.frameEndByte & 0xFF);
  while (m_insideFrame || findByte(buffer, start) != std::string::npos) {
    if (extractFrame(buffer, start, end) == Step::Incomplete) break;
    if (buffer.empty()) break;
  }

  buffer.erase(std::remove(buffer.begin(), buffer.end(), '\r'), buffer.end());
  if (!m_carry.empty()) {
    buffer.insert(0, m_carry);
    m_carry.clear();
  }
  if (buffer.empty()) {
    m_sink.flushOutput();
    return;
  }
  emitLines(buffer);
}

}  // namespace velko
