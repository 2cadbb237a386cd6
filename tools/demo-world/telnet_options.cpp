/*
 * Keeps the telnet option state of one connection in two tables, one per side, and works out the
 * answer to each thing the client sends. offers() marks options as requested, and negotiate()
 * moves their states. An option that reaches Yes goes through enabled(), which opens the exchange
 * whose replies later arrive at subnegotiate(). Nothing is written to a socket here: bytes,
 * compression changes and log notes go back to the caller in a TelnetReply, and the caller must
 * apply them in order.
 */
#include "telnet_options.h"

#include <algorithm>

namespace velko::demo {

namespace telnet {

std::string command(unsigned char verb, unsigned char option) {
  return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

// An undoubled 0xFF in the data would read as the start of a command and could end the block
// early. For example, the data 41 FF 42 for option 201 goes out as FF FA C9 41 FF FF 42 FF F0.
std::string subnegotiation(unsigned char option, std::string_view data) {
  std::string out{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(option)};
  for (char c : data) {
    out += c;
    if (static_cast<unsigned char>(c) == kIac) out += c;
  }
  out += static_cast<char>(kIac);
  out += static_cast<char>(kSe);
  return out;
}

}  // namespace telnet

namespace {

using namespace telnet;

// The options the world takes: its own side, then the client's side, in the
// order they are offered at connect.
struct OptionRow {
  unsigned char option;
  bool ours;
};
constexpr OptionRow kOptions[] = {
    {kOptEor, true},    {kOptCompress2, true}, {kOptMssp, true}, {kOptGmcp, true},
    {kOptTtype, false}, {kOptNaws, false},     {kOptCharset, false},
};

// Support depends on the side as well as the option: WILL TTYPE from the client gets DO, but DO
// TTYPE gets WONT, because that row is the client's only.
bool supported(bool ours, unsigned char option) {
  return std::any_of(std::begin(kOptions), std::end(kOptions),
                     [&](const OptionRow& r) { return r.option == option && r.ours == ours; });
}

constexpr unsigned char kTtypeIs = 0;
constexpr unsigned char kTtypeSend = 1;
constexpr unsigned char kCharsetRequest = 1;
constexpr unsigned char kCharsetAccepted = 2;
constexpr unsigned char kCharsetRejected = 3;
constexpr char kMsspVar = 1;
constexpr char kMsspVal = 2;
// A client that never repeats its last name is not asked without end.
constexpr std::size_t kMaxTerminalTypes = 8;
constexpr std::size_t kMaxNameBytes = 64;

// Names come from the client and end up in log notes, so they are cut to 64 bytes, and each byte
// outside 0x20 to 0x7E becomes '?'. A line break therefore cannot split a note.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kMaxNameBytes)) {
    auto b = static_cast<unsigned char>(c);
    out += (b >= 0x20 && b < 0x7F) ? c : '?';
  }
  return out;
}

}  // namespace

TelnetOptions::TelnetOptions(MsspSource mssp) : m_mssp(std::move(mssp)) {}

TelnetOptions::Q TelnetOptions::state(bool ours, unsigned char option) const {
  return ours ? m_ours[option] : m_theirs[option];
}

std::string TelnetOptions::offers() {
  std::string out;
  for (const OptionRow& row : kOptions) {
    Q& q = row.ours ? m_ours[row.option] : m_theirs[row.option];
    // An option already requested or settled is passed over, so a second call does not repeat an
    // open offer.
    if (q != Q::No) continue;
    // WantYes makes negotiate() take the client's next word on this option as the answer to ours,
    // not as a new request to be answered.
    q = Q::WantYes;
    out += command(row.ours ? kWill : kDo, row.option);
  }
  return out;
}

TelnetReply TelnetOptions::negotiate(unsigned char verb, unsigned char option) {
  TelnetReply reply;
  const bool ours = verb == kDo || verb == kDont;  // DO / DONT speak of the world's side
  const bool on = verb == kDo || verb == kWill;
  // Both tables have 256 entries, so every value of the option byte is a valid index.
  Q& q = ours ? m_ours[option] : m_theirs[option];
  const unsigned char yes = ours ? kWill : kDo;
  const unsigned char no = ours ? kWont : kDont;
  if (on) {
    switch (q) {
      case Q::No:
        if (supported(ours, option)) {
          // The client asked first. The agreement has to stand in the reply before enabled()
          // appends its block: DO MSSP gives WILL MSSP, then the variables.
          q = Q::Yes;
          reply.bytes = command(yes, option);
          enabled(ours, option, reply);
        } else {
          reply.bytes = command(no, option);
        }
        break;
      // A repeat of what already holds gets no answer, which keeps two peers from confirming each
      // other forever.
      case Q::Yes: break;
      case Q::WantNo: q = Q::No; break;  // it agreed to what we had just withdrawn
      case Q::WantYes:
        // Our own WILL or DO was already sent, so only what enabled() appends goes out.
        q = Q::Yes;
        enabled(ours, option, reply);
        break;
    }
  } else {
    switch (q) {
      case Q::No: break;
      case Q::Yes:
        q = Q::No;
        reply.bytes = command(no, option);
        disabled(ours, option, reply);
        break;
      case Q::WantNo:
      case Q::WantYes: q = Q::No; break;  // the answer to our own request
    }
  }
  return reply;
}

void TelnetOptions::enabled(bool ours, unsigned char option, TelnetReply& reply) {
  if (ours && option == kOptCompress2) {
    // This empty block is the last thing sent plain; the client expects compressed data directly
    // after its IAC SE.
    reply.bytes += subnegotiation(kOptCompress2, {});
    reply.compression = TelnetReply::Compression::Start;
    m_compressing = true;
    reply.note = "compression on";
  } else if (ours && option == kOptMssp) {
    std::string data;
    // Without a source the block still goes out, with no variables in it.
    if (m_mssp)
      for (const auto& [name, value] : m_mssp()) data += kMsspVar + name + kMsspVal + value;
    reply.bytes += subnegotiation(kOptMssp, data);
  } else if (!ours && option == kOptTtype) {
    reply.bytes += subnegotiation(kOptTtype, std::string(1, static_cast<char>(kTtypeSend)));
  } else if (!ours && option == kOptCharset) {
    // Marks the request as open, so that takeCharset() accepts one answer to it. The first
    // character of the list, ';', sets the separator between the names.
    m_charsetAsked = true;
    reply.bytes += subnegotiation(kOptCharset, std::string(1, static_cast<char>(kCharsetRequest)) + ";GBK;UTF-8");
  }
}

void TelnetOptions::disabled(bool ours, unsigned char option, TelnetReply& reply) {
  if (ours && option == kOptCompress2 && m_compressing) {
    reply.compression = TelnetReply::Compression::Stop;
    m_compressing = false;
    reply.note = "compression off";
  }
}

TelnetReply TelnetOptions::subnegotiate(unsigned char option, std::string_view data) {
  // GMCP is the world's side; what comes for an option that is not on is stray.
  if (option == kOptGmcp) return isOn(true, option) ? takeGmcp(data) : TelnetReply{};
  // WantYes is not enough here: data that arrives before the client's WILL is dropped.
  if (!isOn(false, option)) return {};
  switch (option) {
    case kOptTtype: return takeTerminalType(data);
    case kOptNaws: return takeWindowSize(data);
    case kOptCharset: return takeCharset(data);
    default: return {};
  }
}

TelnetReply TelnetOptions::takeTerminalType(std::string_view data) {
  if (m_terminalTypesDone || data.empty() || static_cast<unsigned char>(data[0]) != kTtypeIs) return {};
  std::string name = printable(data.substr(1));
  TelnetReply reply;
  // A client tells its names one per request and repeats the last (or starts
  // over) when it has no more.
  const bool repeated = !m_terminalTypes.empty() && (name == m_terminalTypes.back() || name == m_terminalTypes.front());
  // With the names A, B, B, the first two are stored and each is followed by another request; the
  // second B ends the exchange with the note "A, B". A, B, A ends it as well. An eighth different
  // name is stored, but no further request follows.
  if (!repeated) m_terminalTypes.push_back(name);
  if (repeated || m_terminalTypes.size() >= kMaxTerminalTypes) {
    m_terminalTypesDone = true;
    std::string all;
    for (const auto& t : m_terminalTypes) all += (all.empty() ? "" : ", ") + t;
    reply.note = "terminal types: " + all;
  } else {
    reply.bytes = subnegotiation(kOptTtype, std::string(1, static_cast<char>(kTtypeSend)));
  }
  return reply;
}

TelnetReply TelnetOptions::takeWindowSize(std::string_view data) {
  // A block of another length is ignored, and the last reported size stays.
  if (data.size() != 4) return {};
  // The step through unsigned char keeps bytes of 0x80 and above from turning negative. Each size
  // is two bytes, high byte first: 1 and 4 give 260.
  auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(data[i])); };
  m_width = byte(0) * 256 + byte(1);
  m_height = byte(2) * 256 + byte(3);
  return {{}, TelnetReply::Compression::Keep,
          "window size " + std::to_string(m_width) + "x" + std::to_string(m_height)};
}

TelnetReply TelnetOptions::takeCharset(std::string_view data) {
  if (data.empty()) return {};
  const auto kind = static_cast<unsigned char>(data[0]);
  if (kind == kCharsetAccepted && m_charsetAsked) {
    // Closing the request means that a second ACCEPTED cannot replace the agreed name.
    m_charsetAsked = false;
    m_charset = printable(data.substr(1));
    return {{}, TelnetReply::Compression::Keep, "character set " + m_charset};
  }
  if (kind == kCharsetRejected && m_charsetAsked) {
    m_charsetAsked = false;
    return {{}, TelnetReply::Compression::Keep, "character set refused"};
  }
  // The client's own request: the world's request, when still open, wins;
  // otherwise the world keeps to GBK and says no to anything else.
  if (kind == kCharsetRequest && !m_charsetAsked)
    return {subnegotiation(kOptCharset, std::string(1, static_cast<char>(kCharsetRejected))), {}, {}};
  return {};
}

TelnetReply TelnetOptions::setCompression(bool on) {
  TelnetReply reply;
  // Only the settled states No and Yes lead to a request. While an earlier one waits for its
  // answer, the call changes nothing and returns an empty reply.
  Q& q = m_ours[kOptCompress2];
  if (on && q == Q::No) {
    // Compression does not start yet; enabled() asks for that when the client's DO arrives.
    q = Q::WantYes;
    reply.bytes = command(kWill, kOptCompress2);
  } else if (!on && q == Q::Yes) {
    q = Q::WantNo;
    reply.bytes = command(kWont, kOptCompress2);
    if (m_compressing) {
      reply.compression = TelnetReply::Compression::Stop;
      // Cleared at once because the client's DONT will find WantNo, a path that does not call
      // disabled(). Stop is therefore reported only here.
      m_compressing = false;
      reply.note = "compression ended by the world";
    }
  }
  return reply;
}

std::string TelnetOptions::gmcp(std::string_view package, std::string_view json) const {
  if (!gmcpOn()) return {};
  std::string message(package);
  if (!json.empty()) message += ' ' + std::string(json);
  return subnegotiation(kOptGmcp, message);
}

// The client's hello and its packages are logged; a ping is answered.
TelnetReply TelnetOptions::takeGmcp(std::string_view data) {
  // Without a space, find() gives npos and the whole text is the package name. A ping that carries
  // data is still recognised, and its answer carries none.
  const std::string_view package = data.substr(0, data.find(' '));
  TelnetReply reply;
  if (package == "Core.Ping") reply.bytes = gmcp("Core.Ping", {});
  reply.note = "gmcp " + printable(data);
  return reply;
}

std::string TelnetOptions::promptMark() const {
  return std::string{static_cast<char>(kIac), static_cast<char>(eor() ? kEor : kGa)};
}

}  // namespace velko::demo
