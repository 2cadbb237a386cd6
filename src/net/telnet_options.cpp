#include "net/telnet_options.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "net/telnet_codes.h"

namespace velko {

namespace {

using namespace telnet;

// TTYPE and CHARSET subnegotiation codes.
constexpr unsigned char TTYPE_IS = 0;
constexpr unsigned char TTYPE_SEND = 1;
constexpr unsigned char CHARSET_REQUEST = 1;
constexpr unsigned char CHARSET_ACCEPTED = 2;
constexpr unsigned char CHARSET_REJECTED = 3;
// MSSP's variable and value marks.
constexpr unsigned char MSSP_VAR = 1;
constexpr unsigned char MSSP_VAL = 2;
// What the client tells a GMCP server about itself once GMCP is agreed.
constexpr std::string_view kGmcpHello = R"(Core.Hello {"client":"Velko","version":"1.0"})";
constexpr std::string_view kGmcpSupports = R"(Core.Supports.Set ["Char 1","Char.Vitals 1","Room 1","Comm 1"])";

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

// One supported option: which sides we agree to, what happens after the
// server's verb for it, and what its subnegotiation means.
struct TelnetOptions::Row {
  unsigned char option;
  bool him;  // we agree to the server's WILL
  bool us;   // we agree to the server's DO
  void (TelnetOptions::*onVerb)(Side side, bool changed);
  void (TelnetOptions::*onSubnegotiation)(std::string_view payload);
};

void TelnetOptions::reset() {
  m_him.fill({});
  m_us.fill({});
  m_terminalTypeSent = 0;
}

TelnetOptions::SideState& TelnetOptions::stateOf(Side side, unsigned char option) {
  return side == Side::Him ? m_him[option] : m_us[option];
}

TelnetOptions::Q TelnetOptions::state(Side side, unsigned char option) const {
  return side == Side::Him ? m_him[option].q : m_us[option].q;
}

unsigned TelnetOptions::mttsBits() const { return 1u | (m_utf8 ? 4u : 0u); }

void TelnetOptions::send(unsigned char verb, unsigned char option) {
  const char bytes[3] = {static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
  if (m_reply) m_reply(std::string_view(bytes, 3));
}

void TelnetOptions::sendSubnegotiation(unsigned char option, std::string_view payload) {
  std::string bytes = {static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(option)};
  for (const char c : payload) {
    bytes.push_back(c);
    if (static_cast<unsigned char>(c) == IAC) bytes.push_back(c);
  }
  bytes.push_back(static_cast<char>(IAC));
  bytes.push_back(static_cast<char>(SE));
  if (m_reply) m_reply(bytes);
}

void TelnetOptions::command(unsigned char verb, unsigned char option) {
  const Side side = (verb == WILL || verb == WONT) ? Side::Him : Side::Us;
  const bool enable = verb == WILL || verb == DO;
  const Q before = stateOf(side, option).q;
  received(side, option, enable);
  const bool changed = stateOf(side, option).q != before;
  if (const Row* row = rowOf(option); row != nullptr && row->onVerb != nullptr) (this->*row->onVerb)(side, changed);
}

// RFC 1143, section 7: the server's WILL/WONT (him) or DO/DONT (us).
void TelnetOptions::received(Side side, unsigned char option, bool enable) {
  SideState& s = stateOf(side, option);
  const Row* row = rowOf(option);
  const bool agree = row != nullptr && (side == Side::Him ? row->him : row->us);
  const unsigned char yes = side == Side::Him ? DO : WILL;
  const unsigned char no = side == Side::Him ? DONT : WONT;
  if (enable) {
    switch (s.q) {
      case Q::No:
        if (agree) {
          s.q = Q::Yes;
          send(yes, option);
        } else if (!s.refused) {
          // Asked again, it has had its answer: silence cannot start a loop.
          s.refused = true;
          send(no, option);
        }
        break;
      case Q::Yes:
        break;
      case Q::WantNo:
        // An answer to our refusal that says yes is an error; with a request
        // to turn it on queued, it is what we wanted.
        s.q = s.opposite ? Q::Yes : Q::No;
        s.opposite = false;
        break;
      case Q::WantYes:
        if (s.opposite) {
          s.q = Q::WantNo;
          s.opposite = false;
          send(no, option);
        } else {
          s.q = Q::Yes;
        }
        break;
    }
  } else {
    switch (s.q) {
      case Q::No:
        break;
      case Q::Yes:
        s.q = Q::No;
        send(no, option);
        break;
      case Q::WantNo:
        if (s.opposite) {
          s.q = Q::WantYes;
          s.opposite = false;
          send(yes, option);
        } else {
          s.q = Q::No;
        }
        break;
      case Q::WantYes:
        s.q = Q::No;
        s.opposite = false;
        break;
    }
  }
}

// RFC 1143, section 7: our own request to enable or disable a side.
void TelnetOptions::request(Side side, unsigned char option, bool enable) {
  SideState& s = stateOf(side, option);
  const unsigned char yes = side == Side::Him ? DO : WILL;
  const unsigned char no = side == Side::Him ? DONT : WONT;
  switch (s.q) {
    case Q::No:
      if (enable) {
        s.q = Q::WantYes;
        send(yes, option);
      }
      break;
    case Q::Yes:
      if (!enable) {
        s.q = Q::WantNo;
        send(no, option);
      }
      break;
    case Q::WantNo:
      // Turning on again while the refusal is on its way waits for its answer.
      s.opposite = enable;
      break;
    case Q::WantYes:
      s.opposite = !enable;
      break;
  }
}

void TelnetOptions::windowResized() {
  if (enabled(Side::Us, optWindowSize)) sendWindowSize();
}

void TelnetOptions::sendWindowSize() {
  const WindowSize size = m_windowSize ? m_windowSize() : WindowSize{};
  const unsigned width = std::min(size.width, 0xFFFFu);
  const unsigned height = std::min(size.height, 0xFFFFu);
  const char payload[4] = {static_cast<char>(width >> 8), static_cast<char>(width & 0xFF),
                           static_cast<char>(height >> 8), static_cast<char>(height & 0xFF)};
  sendSubnegotiation(optWindowSize, std::string_view(payload, 4));
}

void TelnetOptions::subnegotiation(unsigned char option, std::string_view payload) {
  const Row* row = rowOf(option);
  if (row == nullptr || row->onSubnegotiation == nullptr) return;
  if (!enabled(Side::Him, option) && !enabled(Side::Us, option)) return;
  (this->*row->onSubnegotiation)(payload);
}

// "VELKO", "ANSI", then "MTTS n", which is repeated from then on: a server
// that asks again after seeing a name twice knows the list is over.
void TelnetOptions::terminalType(std::string_view payload) {
  if (payload.empty() || static_cast<unsigned char>(payload[0]) != TTYPE_SEND) return;
  std::string answer(1, static_cast<char>(TTYPE_IS));
  if (m_terminalTypeSent == 0) {
    answer += "VELKO";
  } else if (m_terminalTypeSent == 1) {
    answer += "ANSI";
  } else {
    answer += "MTTS " + std::to_string(mttsBits());
  }
  m_terminalTypeSent = std::min(m_terminalTypeSent + 1, 2);
  sendSubnegotiation(optTerminalType, answer);
}

// REQUEST [TTABLE] <sep> name <sep> name ...: the first name the site's
// encoding can take is accepted, by the name the server gave it.
void TelnetOptions::charset(std::string_view payload) {
  if (payload.empty() || static_cast<unsigned char>(payload[0]) != CHARSET_REQUEST) return;
  std::string_view list = payload.substr(1);
  constexpr std::string_view ttable = "[TTABLE]";
  if (list.substr(0, ttable.size()) == ttable) list.remove_prefix(std::min(list.size(), ttable.size() + 1));
  std::string_view chosen;
  if (list.size() > 1) {
    const char separator = list[0];
    list.remove_prefix(1);
    while (chosen.empty()) {
      const std::size_t end = list.find(separator);
      const std::string_view name = list.substr(0, end);
      const bool gbkName = equalsNoCase(name, "GBK") || equalsNoCase(name, "GB2312") ||
                           equalsNoCase(name, "CP936") || equalsNoCase(name, "GB18030");
      const bool utf8Name = equalsNoCase(name, "UTF-8") || equalsNoCase(name, "UTF8");
      if (!name.empty() && (m_utf8 ? utf8Name : gbkName)) chosen = name;
      if (end == std::string_view::npos) break;
      list.remove_prefix(end + 1);
    }
  }
  if (chosen.empty()) {
    sendSubnegotiation(optCharset, std::string(1, static_cast<char>(CHARSET_REJECTED)));
  } else {
    sendSubnegotiation(optCharset, std::string(1, static_cast<char>(CHARSET_ACCEPTED)) + std::string(chosen));
  }
}

// Every WILL or WONT ECHO is reported, repeated ones too: the session's
// password mode follows the state it leaves.
void TelnetOptions::echoVerb(Side side, bool) {
  if (side == Side::Him && m_echoReport) m_echoReport(enabled(Side::Him, optEcho));
}

void TelnetOptions::gmcpVerb(Side side, bool changed) {
  if (side != Side::Him || !changed || !enabled(Side::Him, optGmcp)) return;
  sendSubnegotiation(optGmcp, kGmcpHello);
  sendSubnegotiation(optGmcp, kGmcpSupports);
}

bool TelnetOptions::sendGmcp(std::string_view package, std::string_view json) {
  if (package.empty()) return false;
  std::string message(package);
  if (!json.empty()) {
    message.push_back(' ');
    message.append(json);
  }
  return sendGmcpMessage(message);
}

bool TelnetOptions::sendGmcpMessage(std::string_view message) {
  if (!enabled(Side::Him, optGmcp) || message.empty()) return false;
  sendSubnegotiation(optGmcp, message);
  return true;
}

// VAR name VAL value [VAL value ...] ...; bytes before the first VAR and a
// variable without a name are skipped.
void TelnetOptions::serverInfo(std::string_view payload) {
  ServerVariables variables;
  std::size_t i = 0;
  while (i < payload.size()) {
    if (static_cast<unsigned char>(payload[i]) != MSSP_VAR) {
      ++i;
      continue;
    }
    const std::size_t nameStart = ++i;
    while (i < payload.size() && static_cast<unsigned char>(payload[i]) > MSSP_VAL) ++i;
    const std::string_view name = payload.substr(nameStart, i - nameStart);
    bool valued = false;
    while (i < payload.size() && static_cast<unsigned char>(payload[i]) == MSSP_VAL) {
      const std::size_t valueStart = ++i;
      while (i < payload.size() && static_cast<unsigned char>(payload[i]) > MSSP_VAL) ++i;
      if (!name.empty()) variables.emplace_back(name, payload.substr(valueStart, i - valueStart));
      valued = true;
    }
    if (!valued && !name.empty()) variables.emplace_back(name, std::string());
  }
  if (m_serverInfo && !variables.empty()) m_serverInfo(variables);
}

// "Package.Name <json>": the name ends at the first blank.
void TelnetOptions::gmcp(std::string_view payload) {
  const std::size_t blank = payload.find(' ');
  const std::string_view package = payload.substr(0, blank);
  std::string_view json = blank == std::string_view::npos ? std::string_view() : payload.substr(blank + 1);
  while (!json.empty() && (json.front() == ' ' || json.front() == '\t')) json.remove_prefix(1);
  if (!package.empty() && m_gmcp) m_gmcp(package, json);
}

void TelnetOptions::terminalTypeVerb(Side side, bool changed) {
  if (side == Side::Us && changed) m_terminalTypeSent = 0;
}

void TelnetOptions::windowSizeVerb(Side side, bool changed) {
  if (side == Side::Us && changed && enabled(Side::Us, optWindowSize)) sendWindowSize();
}

const TelnetOptions::Row* TelnetOptions::rowOf(unsigned char option) {
  static constexpr Row rows[] = {
      {optEcho, true, false, &TelnetOptions::echoVerb, nullptr},
      {optSuppressGoAhead, true, true, nullptr, nullptr},
      {optTerminalType, false, true, &TelnetOptions::terminalTypeVerb, &TelnetOptions::terminalType},
      {optEndOfRecord, true, false, nullptr, nullptr},
      {optWindowSize, false, true, &TelnetOptions::windowSizeVerb, nullptr},
      {optCharset, true, true, nullptr, &TelnetOptions::charset},
      // Compression itself starts in the filter, at the end of its subnegotiation.
      {optCompress2, true, false, nullptr, nullptr},
      {optMssp, true, false, nullptr, &TelnetOptions::serverInfo},
      {optGmcp, true, false, &TelnetOptions::gmcpVerb, &TelnetOptions::gmcp},
  };
  for (const Row& row : rows) {
    if (row.option == option) return &row;
  }
  return nullptr;
}

}  // namespace velko
