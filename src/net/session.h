#pragma once
// The session: the one connection to the game server. It opens it (through
// the login dialog or a silent reconnect), turns the socket's events into
// session reactions, runs the receive road and the line pipeline, sends
// commands with CR LF, and closes or re-opens the connection on request, on
// error or on time-out. Everything runs on the UI thread.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/signal.h"
#include "net/gmcp_messages.h"
#include "net/line_pipeline.h"
#include "net/open_row.h"
#include "net/session_login.h"
#include "net/session_receiver.h"
#include "net/telnet_options.h"
#include "net/tls_refusal.h"

namespace velko {

class Scheduler;
class SessionLog;
class SessionTransport;
enum class SocketEvent;
class TerminalOutput;
struct SiteRecord;

class Session : private SessionReceiver::Sink {
 public:
  // What the session asks of other subsystems; unset seams do nothing.
  struct Seams {
    std::function<void(const std::string&)> dispatchServerMessage;  // DispatchServerMessage
    std::function<void(const std::string&)> setLocationTitle;       // the location list's heading
    std::function<LoginFields()> storedLogin;                       // the login record, password decoded
    std::function<void(const LoginFields&)> rememberLogin;          // into the login record, password encoded
    std::function<void(const std::string& userName)> loadCharacterData;  // data file, then .cmd, .trg, .tm
    std::function<void()> exitProcedure;                            // asks whether to leave
    std::function<void(bool busy)> waitCursor;
    std::function<TelnetOptions::WindowSize()> windowSize;         // the terminal view, in cells
    // The site's certificate was refused: asks the player whether to trust it
    // (CertificateTrust::ask); true when the site now trusts it.
    std::function<bool(const TlsRefusal&)> trustCertificate;
  };

  // A menu command of the session, table-driven so the frame builds its menu from it.
  struct MenuCommand {
    const char8_t* text;
    void (Session::*run)();
    bool (Session::*enabled)() const;
  };

  static constexpr int loginTimer = 50;
  static constexpr int reconnectTimer = 51;
  static constexpr int connectTimeoutTimer = 56;
  // How long the unfinished end of a full read waits for the read after it.
  static constexpr int heldTailTimer = 58;
  static constexpr int heldTailDelayMs = 50;
  static constexpr int loginDelayMs = 200;
  static constexpr int reconnectIntervalMs = 30000;
  static constexpr int connectTimeoutIntervalMs = 10000;
  static constexpr int connectTimeoutTicks = 5;
  static constexpr int reconnectAttempts = 3;

  Session(SessionTransport& transport, TerminalOutput& terminal, Scheduler& scheduler, SiteRecord& site,
          SessionLog& log, SessionLogin& login);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The frame operations of the session.
  void SendCommand(const std::string& text, bool echo);
  void ShowText(const std::string& text, bool newline, bool flush);
  void ProcessLine(const std::string& text, bool newline, bool flush);
  // Stores its result as the session's open state and returns it.
  bool ConnectToServer(bool reconnect);
  void Disconnect();
  void ScheduleReconnect();
  bool IsConnected() const { return m_sessionOpen; }
  // The server has taken over the echo (IAC WILL ECHO) and not yet given it
  // back (IAC WONT ECHO): what the player types now is a secret. A new or
  // closed connection starts without it.
  bool passwordMode() const { return m_serverEchoes; }

  // The terminal view changed its size: the server learns it (NAWS).
  void windowResized();

  // The GMCP messages of this connection, and one to the server (the JSON
  // text in GBK); false when GMCP is not agreed or the text is not JSON.
  const GmcpMessages& gmcp() const { return m_gmcp; }
  bool SendGmcp(const std::string& package, const std::string& json);
  // The server described itself (MSSP).
  Signal<const TelnetOptions::ServerVariables&>& onServerInfo() { return m_onServerInfo; }

  // The open state changed: the frame's menu items and buttons follow it.
  Signal<bool>& onOpenChanged() { return m_onOpenChanged; }
  // The password mode changed: the input box masks its text.
  Signal<bool>& onPasswordMode() { return m_onPasswordMode; }

  // The socket's events (see SessionTransport).
  void OnSocketEvent(SocketEvent event, int value, std::string_view data);
  // Start-up found a network address: the login dialog opens 200 ms later.
  void StartLoginTimer();

  static const std::array<MenuCommand, 3>& MenuCommands();
  void LoginCommand();
  void LogoutCommand();
  void DisconnectCommand();
  bool canLogin() const { return !m_sessionOpen; }
  bool canLogout() const { return m_sessionOpen; }
  bool alwaysEnabled() const { return true; }

  Seams& seams() { return m_seams; }
  LineConsumers& lineConsumers() { return m_lines.consumers(); }
  const LinePipeline& linePipeline() const { return m_lines; }
  const SessionReceiver& receiver() const { return m_receiver; }

  // State read and written by the auto-login and the other frame parts.
  bool sessionOpen() const { return m_sessionOpen; }
  bool dataSeen() const { return m_dataSeen; }
  int timeoutTicks() const { return m_timeoutTicks; }
  int reconnectTries() const { return m_reconnectTries; }
  bool matchDisconnectMessage() const { return m_matchDisconnectMessage; }
  bool firstConnect() const { return m_firstConnect; }
  const std::string& serverHost() const { return m_serverHost; }
  unsigned serverPort() const { return m_serverPort; }
  const std::string& userName() const { return m_userName; }
  const std::string& password() const { return m_password; }
  LoginMode loginMode() const { return m_loginMode; }
  LoginState loginState() const { return m_loginState; }
  void setLoginState(LoginState state) { m_loginState = state; }

 private:
  // SessionReceiver::Sink
  void dispatchServerMessage(const std::string& message) override;
  void locationHint(const std::string& hint) override;
  void processLine(const std::string& line, bool newline, bool flush) override;
  void partialLine(const std::string& text, std::size_t shownBefore) override;
  void partialLineEnded(const std::string& line, const std::string& rest, bool addsText) override;
  void tailHeld() override;
  void flushOutput() override;
  void serverEcho(bool serverEchoes) override;
  void telnetReply(std::string_view bytes) override;
  void compressionFailed() override;

  void setServerEchoes(bool on);
  void setSessionOpen(bool open);

  // What the line in the pipeline is to the terminal's open row.
  enum class Received { Line, Partial, Whole };
  void processReceived(const std::string& text, Received kind, std::string_view offered = {});
  bool receivedLineInPipeline() const;
  void showReceived(const std::string& text, bool flush);
  void showLine(const std::string& text, bool newline, bool flush);
  void settleOpenRow();

  enum class Attempt { Started, NoHandle, Failed };
  Attempt startConnection(const std::string& host, unsigned port);
  bool connectSilently();
  bool connectThroughDialog();
  void loadCharacterFiles();
  void onReconnectTick();
  void startConnectTimeout();
  void onConnectTimeoutTick();
  bool triggersOn() const;

  SessionTransport& m_transport;
  TerminalOutput& m_terminal;
  Scheduler& m_scheduler;
  SiteRecord& m_site;
  SessionLog& m_log;
  SessionLogin& m_login;
  Seams m_seams;

  bool m_sessionOpen = false;
  bool m_dataSeen = false;
  int m_timeoutTicks = 0;
  std::string m_serverHost;
  unsigned m_serverPort = 0;
  std::string m_userName;
  std::string m_password;
  LoginMode m_loginMode = LoginMode::None;
  LoginState m_loginState = LoginState::Done;
  int m_reconnectTries = reconnectAttempts;
  bool m_matchDisconnectMessage = true;
  bool m_firstConnect = true;
  bool m_serverEchoes = false;
  Signal<bool> m_onOpenChanged;
  Signal<bool> m_onPasswordMode;
  Signal<const TelnetOptions::ServerVariables&> m_onServerInfo;
  GmcpMessages m_gmcp;

  // The line the receiver is running through the pipeline, and the depth of
  // ProcessLine it runs at: a consumer may process lines of its own inside it.
  Received m_received = Received::Line;
  int m_receivedDepth = 0;
  bool m_receivedShown = false;
  int m_lineDepth = 0;

  OpenRow m_row;
  LinePipeline m_lines;
  SessionReceiver m_receiver;
};

}  // namespace velko
