#pragma once
// The world's side of the telnet options of one connection, beyond the echo
// of the login (echo_option.h). At connect the world offers end-of-record
// prompt marks, compression and its status variables (WILL EOR, WILL
// COMPRESS2, WILL MSSP, WILL GMCP) and asks for the terminal type, the window size and a
// character set (DO TTYPE, DO NAWS, DO CHARSET). Every answer is taken by the
// Q method of RFC 1143: each option of each side is No, Yes, WantNo or
// WantYes, an answer to our own request is never answered back, and a request
// of the client is answered once; so no exchange can loop. Options the world
// does not know are refused (WONT / DONT).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velko::demo {

namespace telnet {
inline constexpr unsigned char kIac = 0xFF;
inline constexpr unsigned char kDont = 0xFE;
inline constexpr unsigned char kDo = 0xFD;
inline constexpr unsigned char kWont = 0xFC;
inline constexpr unsigned char kWill = 0xFB;
inline constexpr unsigned char kSb = 0xFA;
inline constexpr unsigned char kGa = 0xF9;
inline constexpr unsigned char kSe = 0xF0;
inline constexpr unsigned char kEor = 0xEF;

inline constexpr unsigned char kOptEcho = 1;
inline constexpr unsigned char kOptTtype = 24;
inline constexpr unsigned char kOptEor = 25;
inline constexpr unsigned char kOptNaws = 31;
inline constexpr unsigned char kOptCharset = 42;
inline constexpr unsigned char kOptMssp = 70;
inline constexpr unsigned char kOptCompress2 = 86;
inline constexpr unsigned char kOptGmcp = 201;

// IAC verb option.
std::string command(unsigned char verb, unsigned char option);
// IAC SB option data IAC SE, every IAC of the data doubled.
std::string subnegotiation(unsigned char option, std::string_view data);
}  // namespace telnet

// What an answer asks of the connection: bytes to send, and a change of its
// compression. Start: the bytes go out plain, everything after them is
// compressed. Stop: the compressed stream ends first, the bytes go out plain.
struct TelnetReply {
  enum class Compression { Keep, Start, Stop };
  std::string bytes;
  Compression compression = Compression::Keep;
  std::string note;  // a line for the world's log; empty: nothing worth it
};

class TelnetOptions {
 public:
  using Variables = std::vector<std::pair<std::string, std::string>>;
  // The status variables sent when the client takes MSSP, asked for then.
  using MsspSource = std::function<Variables()>;

  explicit TelnetOptions(MsspSource mssp = {});

  // The offers and requests of the connect, each option then WantYes.
  std::string offers();
  // The client's WILL / WONT / DO / DONT about an option other than ECHO.
  TelnetReply negotiate(unsigned char verb, unsigned char option);
  // The client's IAC SB option data IAC SE, data with its IACs undoubled.
  TelnetReply subnegotiate(unsigned char option, std::string_view data);

  // The world ends its compressed stream (WONT COMPRESS2 after its end) or
  // offers it again (WILL COMPRESS2); nothing when it is so already.
  TelnetReply setCompression(bool on);

  // One GMCP message when the client has taken GMCP; nothing otherwise.
  std::string gmcp(std::string_view package, std::string_view json) const;
  bool gmcpOn() const { return isOn(true, telnet::kOptGmcp); }

  // IAC EOR once the client has taken end-of-record marks, IAC GA otherwise.
  std::string promptMark() const;
  bool compressing() const { return m_compressing; }
  const std::vector<std::string>& terminalTypes() const { return m_terminalTypes; }
  int width() const { return m_width; }    // 0: not reported
  int height() const { return m_height; }  // 0: not reported
  const std::string& charset() const { return m_charset; }  // empty: none agreed
  bool eor() const { return isOn(true, telnet::kOptEor); }

  // RFC 1143's states of one side of one option.
  enum class Q : std::uint8_t { No, Yes, WantNo, WantYes };
  // ours: the world's side (WILL / WONT); otherwise the client's (DO / DONT).
  Q state(bool ours, unsigned char option) const;

 private:
  bool isOn(bool ours, unsigned char option) const { return state(ours, option) == Q::Yes; }
  void enabled(bool ours, unsigned char option, TelnetReply& reply);
  void disabled(bool ours, unsigned char option, TelnetReply& reply);
  TelnetReply takeTerminalType(std::string_view data);
  TelnetReply takeWindowSize(std::string_view data);
  TelnetReply takeCharset(std::string_view data);
  TelnetReply takeGmcp(std::string_view data);

  MsspSource m_mssp;
  std::array<Q, 256> m_ours{};
  std::array<Q, 256> m_theirs{};
  bool m_compressing = false;
  bool m_charsetAsked = false;
  bool m_terminalTypesDone = false;
  std::vector<std::string> m_terminalTypes;
  int m_width = 0;
  int m_height = 0;
  std::string m_charset;
};

}  // namespace velko::demo
