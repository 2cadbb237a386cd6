#include "net/telnet_filter.h"

#include <cstring>

#include "net/session_text.h"

namespace velko {

namespace {

constexpr unsigned char IAC = 0xFF;
constexpr unsigned char SB = 0xFA;
constexpr unsigned char SE = 0xF0;
constexpr unsigned char WILL = 0xFB;
constexpr unsigned char WONT = 0xFC;
constexpr unsigned char DO = 0xFD;
constexpr unsigned char DONT = 0xFE;
constexpr unsigned char ECHO_OPTION = 0x01;
// EOF, SUSP, ABORT, EOR, SE, NOP, DM, BRK, IP, AO, AYT, EC, EL, GA.
constexpr unsigned char FIRST_TWO_BYTE_COMMAND = 0xEC;
constexpr unsigned char LAST_TWO_BYTE_COMMAND = 0xF9;

}  // namespace

void TelnetFilter::reset() {
  m_state = State::Data;
  m_verb = 0;
  m_subnegotiationLength = 0;
  m_serverEchoes = false;
}

void TelnetFilter::echoCommand(bool serverEchoes) {
  if (serverEchoes != m_serverEchoes) {
    m_serverEchoes = serverEchoes;
    const char answer[3] = {static_cast<char>(IAC), static_cast<char>(serverEchoes ? DO : DONT),
                            static_cast<char>(ECHO_OPTION)};
    if (m_reply) m_reply(std::string_view(answer, 3));
  }
  if (m_echoReport) m_echoReport(serverEchoes);
}

void TelnetFilter::filter(std::string_view block, std::string& out) {
  if (std::memchr(block.data(), IAC, block.size()) == nullptr) {
    filterStream(block, out);
    return;
  }
  // DO TERMINAL-TYPE and DO NAWS have always been taken out of the read as a
  // whole, one after the other, before anything else looks at it; the general
  // command filter below then handles everything else, across reads too.
  m_work.assign(block);
  sessiontext::removeAll(m_work, "\xFF\xFD\x18");
  sessiontext::removeAll(m_work, "\xFF\xFD\x1F");
  filterStream(m_work, out);
}

void TelnetFilter::filterStream(std::string_view block, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t n = block.size();
  std::size_t i = 0;
  while (i < n) {
    switch (m_state) {
      case State::Data: {
        std::size_t run = i;
        while (run < n && p[run] != IAC && p[run] != 0) ++run;
        out.append(block.data() + i, run - i);
        i = run;
        if (i < n) {
          if (p[i] == IAC) m_state = State::Command;
          ++i;  // the IAC, or a NUL that is dropped
        }
        break;
      }
      case State::Command: {
        const unsigned char c = p[i++];
        if (c == IAC) {
          out.push_back(static_cast<char>(IAC));
          m_state = State::Data;
        } else if (c >= WILL && c <= DONT) {
          m_verb = c;
          m_state = State::Option;
        } else if (c == SB) {
          m_subnegotiationLength = 0;
          m_state = State::Subnegotiation;
        } else if (c >= FIRST_TWO_BYTE_COMMAND && c <= LAST_TWO_BYTE_COMMAND) {
          m_state = State::Data;
        } else {
          // Not a command: the stray IAC goes, the byte stays text.
          m_state = State::Data;
          if (c != 0) out.push_back(static_cast<char>(c));
        }
        break;
      }
      case State::Option: {
        const unsigned char option = p[i++];
        m_state = State::Data;
        if (option != ECHO_OPTION || (m_verb != WILL && m_verb != WONT)) break;
        if (m_verb == WONT) out.append("\xFF\xFC\x01", 3);
        echoCommand(m_verb == WILL);
        break;
      }
      case State::Subnegotiation: {
        const unsigned char c = p[i++];
        if (c == IAC) {
          m_state = State::SubnegotiationCommand;
        } else if (++m_subnegotiationLength > maxSubnegotiation) {
          m_state = State::Data;
        }
        break;
      }
      case State::SubnegotiationCommand: {
        const unsigned char c = p[i++];
        if (c == SE) {
          m_state = State::Data;
        } else if (++m_subnegotiationLength > maxSubnegotiation) {
          m_state = State::Data;
        } else {
          m_state = State::Subnegotiation;  // IAC IAC, or a stray IAC inside the data
        }
        break;
      }
    }
  }
}

}  // namespace velko
