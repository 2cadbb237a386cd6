#include "net/telnet_filter.h"

#include "net/telnet_codes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velko {

namespace {

using namespace telnet;

// EOF, SUSP, ABORT, EOR, SE, NOP, DM, BRK, IP, AO, AYT, EC, EL, GA.
constexpr unsigned char FIRST_TWO_BYTE_COMMAND = 0xEC;
constexpr unsigned char LAST_TWO_BYTE_COMMAND = 0xF9;

// The bytes from p on before the first IAC or NUL, sixteen at a time where it can.
std::size_t dataRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i iac = _mm_set1_epi8(static_cast<char>(IAC));
  const __m128i nul = _mm_setzero_si128();
  while (i + 16 <= n) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int stop = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, iac), _mm_cmpeq_epi8(x, nul)));
    if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(stop)));
    i += 16;
  }
#endif
  while (i < n && p[i] != IAC && p[i] != 0) ++i;
  return i;
}

}  // namespace

void TelnetFilter::reset() {
  m_state = State::Data;
  m_verb = 0;
  m_subnegotiation.clear();
  m_promptAtEnd = false;
  m_compressionStarts = false;
  m_options.reset();
}

bool TelnetFilter::endSubnegotiation() {
  m_state = State::Data;
  if (m_subnegotiation.empty()) return false;
  const auto option = static_cast<unsigned char>(m_subnegotiation[0]);
  m_options.subnegotiation(option, std::string_view(m_subnegotiation).substr(1));
  m_subnegotiation.clear();
  return option == TelnetOptions::optCompress2 && m_options.enabled(TelnetOptions::Side::Him, option);
}

std::size_t TelnetFilter::filter(std::string_view block, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t n = block.size();
  std::size_t i = 0;
  while (i < n) {
    switch (m_state) {
      case State::Data: {
        const std::size_t run = i + dataRun(p + i, n - i);
        // Text is any byte but CR; the first one nearly always tells.
        bool text = false;
        for (std::size_t j = i; j < run && !text; ++j) text = p[j] != '\r';
        out.append(block.data() + i, run - i);
        if (text) m_promptAtEnd = false;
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
          m_promptAtEnd = false;
          m_state = State::Data;
        } else if (c >= WILL && c <= DONT) {
          m_verb = c;
          m_state = State::Option;
        } else if (c == SB) {
          m_subnegotiation.clear();
          m_state = State::Subnegotiation;
        } else if (c >= FIRST_TWO_BYTE_COMMAND && c <= LAST_TWO_BYTE_COMMAND) {
          if (c == GA || c == EOR) m_promptAtEnd = true;
          m_state = State::Data;
        } else {
          // Not a command: the stray IAC goes, the byte stays text.
          m_state = State::Data;
          if (c != 0) {
            out.push_back(static_cast<char>(c));
            m_promptAtEnd = false;
          }
        }
        break;
      }
      case State::Option: {
        const unsigned char option = p[i++];
        m_state = State::Data;
        // The login message stands where the server gave the echo back.
        if (m_verb == WONT && option == TelnetOptions::optEcho) out.append("\xFF\xFC\x01", 3);
        m_options.command(m_verb, option);
        break;
      }
      case State::Subnegotiation: {
        const unsigned char c = p[i++];
        if (c == IAC) {
          m_state = State::SubnegotiationCommand;
        } else if (m_subnegotiation.size() >= maxSubnegotiation) {
          m_subnegotiation.clear();
          m_state = State::Data;
        } else {
          m_subnegotiation.push_back(static_cast<char>(c));
        }
        break;
      }
      case State::SubnegotiationCommand: {
        const unsigned char c = p[i++];
        if (c == SE) {
          if (endSubnegotiation()) {
            m_compressionStarts = true;
            return i;
          }
        } else if (m_subnegotiation.size() >= maxSubnegotiation) {
          m_subnegotiation.clear();
          m_state = State::Data;
        } else {
          // IAC IAC is a data byte; a stray IAC inside the data keeps its byte.
          m_subnegotiation.push_back(static_cast<char>(c));
          m_state = State::Subnegotiation;
        }
        break;
      }
    }
  }
  return n;
}

}  // namespace velko
