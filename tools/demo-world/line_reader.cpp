/*
 * Splits a raw byte stream in two layers: a telnet state machine takes out the commands, and the
 * remaining bytes build up a line of GBK text. Both layers keep their state in members, so a
 * command or a line may be cut anywhere between two calls of feed. Finished lines and telnet
 * events come back in the order they were completed.
 */
#include "line_reader.h"

namespace velko::demo {

namespace {

constexpr unsigned char kIac = 0xFF;
constexpr unsigned char kSubBegin = 0xFA;
constexpr unsigned char kSubEnd = 0xF0;

// A trail byte is never one that addByte drops, so filtering single bytes cannot tear a valid pair
// apart.
bool isGbkTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace

LineReader::LineReader(std::size_t maxLineBytes) : m_maxLineBytes(maxLineBytes) {}

std::vector<InputEvent> LineReader::feed(std::string_view bytes) {
  std::vector<InputEvent> out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    switch (m_telnet) {
      case Telnet::None:
        if (b == kIac)
          m_telnet = Telnet::Iac;
        else
          addByte(b, out);
        break;
      case Telnet::Iac:
        // WILL/WONT/DO/DONT carry one option byte; a subnegotiation runs to IAC SE;
        // every other command is two bytes long.
        if (b >= 0xFB && b <= 0xFE) {
          m_verb = b;
          m_telnet = Telnet::Option;
        }
        else if (b == kSubBegin)
          m_telnet = Telnet::SubOption;
        else
          m_telnet = Telnet::None;
        break;
      case Telnet::Option:
        m_telnet = Telnet::None;
        out.push_back({InputEvent::Kind::Negotiation, {}, m_verb, b});
        break;
      case Telnet::SubOption:
        m_subOption = b;
        m_subData.clear();
        m_telnet = Telnet::Sub;
        break;
      case Telnet::Sub:
        if (b == kIac) {
          m_telnet = Telnet::SubIac;
        } else if (m_subData.size() >= kMaxSubnegotiationBytes) {
          m_subData.clear();
          m_telnet = Telnet::None;
        } else {
          m_subData += static_cast<char>(b);
        }
        break;
      case Telnet::SubIac:
        if (b == kSubEnd) {
          out.push_back({InputEvent::Kind::Subnegotiation, std::move(m_subData), 0, m_subOption});
          // A moved-from string has no promised content, so it is emptied by hand.
          m_subData.clear();
          m_telnet = Telnet::None;
        } else if (b == kIac) {
          m_subData += static_cast<char>(b);  // a data byte 255, doubled on the wire
          m_telnet = Telnet::Sub;
        } else {
          m_telnet = Telnet::Sub;  // a stray command inside: dropped
        }
        break;
    }
  }
  return out;
}

void LineReader::addByte(unsigned char b, std::vector<InputEvent>& out) {
  if (b == '\n') {
    endLine(out);
    return;
  }
  if (b == '\t') b = ' ';
  if (b < 0x20 || b == 0x7F) return;  // CR, NUL and the frame bytes never reach a command
  if (m_discarding) return;
  // With a bound of 5, "hello" still fits; a sixth byte reports Overlong at once, and only once,
  // as m_discarding then holds until the line end.
  if (m_line.size() >= m_maxLineBytes) {
    m_discarding = true;
    m_line.clear();
    out.push_back({InputEvent::Kind::Overlong, {}});
    return;
  }
  m_line += static_cast<char>(b);
}

void LineReader::endLine(std::vector<InputEvent>& out) {
  // Repair waits for the whole line, because a character may arrive split over two reads.
  if (!m_discarding) out.push_back({InputEvent::Kind::Line, repairGbk(m_line)});
  m_discarding = false;
  m_line.clear();
}

std::string repairGbk(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b >= 0x81 && b <= 0xFE && i + 1 < text.size() &&
               isGbkTrail(static_cast<unsigned char>(text[i + 1]))) {
      out += text.substr(i, 2);
      ++i;
    } else {
      // Only the one byte is replaced: 0xB0 0x20 becomes '?' and a space, and a lead byte at the
      // very end becomes '?'.
      out += '?';
    }
  }
  return out;
}

}  // namespace velko::demo
