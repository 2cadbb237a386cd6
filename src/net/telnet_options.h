#pragma once
// The telnet options the client negotiates, one row of a table per option.
// Each option has two sides: the server's ("him": WILL/WONT from the server,
// DO/DONT from us) and ours ("us": DO/DONT from the server, WILL/WONT from
// us). Each side runs the Q method of RFC 1143, so a request is answered
// only when it changes the state and two sides can never answer each other
// in a loop; an option without a row is refused once (DONT/WONT) and a
// repeated request for it is then a request for what is already so.
//
// The rows: ECHO (the server's echo is the password mode), SGA, TTYPE with
// the MTTS convention, NAWS, CHARSET, EOR, COMPRESS2 (MCCP2), MSSP (the
// server's description of itself) and GMCP (packages of JSON).

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velko {

class TelnetOptions {
 public:
  static constexpr unsigned char optEcho = 1;
  static constexpr unsigned char optSuppressGoAhead = 3;
  static constexpr unsigned char optTerminalType = 24;
  static constexpr unsigned char optEndOfRecord = 25;
  static constexpr unsigned char optWindowSize = 31;
  static constexpr unsigned char optCharset = 42;
  static constexpr unsigned char optMssp = 70;
  static constexpr unsigned char optCompress2 = 86;
  static constexpr unsigned char optGmcp = 201;

  // The state of one side of one option (RFC 1143).
  enum class Q : unsigned char { No, Yes, WantNo, WantYes };
  enum class Side : unsigned char { Him, Us };

  struct WindowSize {
    unsigned width = 80;
    unsigned height = 24;
  };

  // Called with the bytes of an answer the server is to get.
  using Reply = std::function<void(std::string_view bytes)>;
  // Called with the state of the server's echo after each WILL or WONT ECHO.
  using EchoReport = std::function<void(bool serverEchoes)>;
  using WindowSizeProvider = std::function<WindowSize()>;
  // The server's MSSP variables, in the order sent; a variable with several
  // values is given once per value.
  using ServerVariables = std::vector<std::pair<std::string, std::string>>;
  using ServerInfoReport = std::function<void(const ServerVariables& variables)>;
  // One GMCP message: the package name and its JSON text (possibly empty), as sent.
  using GmcpReport = std::function<void(std::string_view package, std::string_view json)>;

  void setReply(Reply reply) { m_reply = std::move(reply); }
  void setEchoReport(EchoReport report) { m_echoReport = std::move(report); }
  // Without a provider the window is 80 by 24 cells.
  void setWindowSizeProvider(WindowSizeProvider provider) { m_windowSize = std::move(provider); }
  // The site's text arrives as UTF-8 (converted to GBK by the socket).
  void setUtf8(bool utf8) { m_utf8 = utf8; }
  void setServerInfoReport(ServerInfoReport report) { m_serverInfo = std::move(report); }
  void setGmcpReport(GmcpReport report) { m_gmcp = std::move(report); }

  // A verb (WILL, WONT, DO, DONT) for an option from the server.
  void command(unsigned char verb, unsigned char option);
  // The payload of IAC SB option ... IAC SE (IAC IAC already undone).
  void subnegotiation(unsigned char option, std::string_view payload);
  // We ask to turn one side of an option on or off (RFC 1143's requests).
  void request(Side side, unsigned char option, bool enable);
  // The terminal's size changed: sent again when NAWS is agreed.
  void windowResized();
  // Sends one GMCP message once the server has agreed to GMCP; false before.
  bool sendGmcp(std::string_view package, std::string_view json);
  // The same for a whole message ("Package.Name json").
  bool sendGmcpMessage(std::string_view message);

  Q state(Side side, unsigned char option) const;
  bool enabled(Side side, unsigned char option) const { return state(side, option) == Q::Yes; }
  // A new connection starts with every option off.
  void reset();

  // The MTTS bits this client reports: ANSI colours (1), UTF-8 (4) for a UTF-8 site.
  unsigned mttsBits() const;

 private:
  struct SideState {
    Q q = Q::No;
    bool opposite = false;  // the queue bit of RFC 1143
    bool refused = false;   // an option we do not have, refused once already
  };
  struct Row;

  void received(Side side, unsigned char option, bool enable);
  void echoVerb(Side side, bool changed);
  void terminalTypeVerb(Side side, bool changed);
  void windowSizeVerb(Side side, bool changed);
  void gmcpVerb(Side side, bool changed);
  void send(unsigned char verb, unsigned char option);
  void sendSubnegotiation(unsigned char option, std::string_view payload);
  static const Row* rowOf(unsigned char option);
  SideState& stateOf(Side side, unsigned char option);

  void terminalType(std::string_view payload);
  void charset(std::string_view payload);
  void serverInfo(std::string_view payload);
  void gmcp(std::string_view payload);
  void sendWindowSize();

  std::array<SideState, 256> m_him{};
  std::array<SideState, 256> m_us{};
  int m_terminalTypeSent = 0;
  bool m_utf8 = false;
  Reply m_reply;
  EchoReport m_echoReport;
  WindowSizeProvider m_windowSize;
  ServerInfoReport m_serverInfo;
  GmcpReport m_gmcp;
};

}  // namespace velko
