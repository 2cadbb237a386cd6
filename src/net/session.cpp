#include "net/session.h"

#include <optional>
#include <string_view>

#include "common/text_codec.h"
#include "net/session_log.h"
#include "net/session_transport.h"
#include "platform/scheduler.h"
#include "sites/site_encoding.h"
#include "sites/site_record.h"
#include "terminal/terminal_output.h"

namespace velko {

namespace {

const std::string& disconnectMessage() { return gbk(u8"与服务器的连接已经断开!"); }

// The wait cursor shows while ConnectToServer runs, whichever way it returns.
class BusyGuard {
 public:
  explicit BusyGuard(const std::function<void(bool)>& cursor) : m_cursor(cursor) {
    if (m_cursor) m_cursor(true);
  }
  ~BusyGuard() {
    if (m_cursor) m_cursor(false);
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  const std::function<void(bool)>& m_cursor;
};

}  // namespace

Session::Session(SessionTransport& transport, TerminalOutput& terminal, Scheduler& scheduler, SiteRecord& site,
                 SessionLog& log, SessionLogin& login)
    : m_transport(transport),
      m_terminal(terminal),
      m_scheduler(scheduler),
      m_site(site),
      m_log(log),
      m_login(login),
      m_row(terminal, log),
      m_lines(site, m_userName, [this](const std::string& text, bool newline, bool flush) {
        showLine(text, newline, flush);
      }),
      m_receiver(site, *this) {
  m_transport.setEventSink(
      [this](SocketEvent event, int value, std::string_view data) { OnSocketEvent(event, value, data); });
  m_receiver.setWindowSizeProvider([this] {
    return m_seams.windowSize ? m_seams.windowSize() : TelnetOptions::WindowSize{};
  });
  TelnetOptions& options = m_receiver.telnetOptions();
  options.setServerInfoReport(
      [this](const TelnetOptions::ServerVariables& variables) { m_onServerInfo.notify(variables); });
  options.setGmcpReport([this](std::string_view package, std::string_view json) { m_gmcp.received(package, json); });
}

bool Session::SendGmcp(const std::string& package, const std::string& json) {
  const std::string message = GmcpMessages::outgoing(package, json);
  return m_sessionOpen && m_receiver.telnetOptions().sendGmcpMessage(message);
}

Session::~Session() {
  m_transport.setEventSink({});
  m_scheduler.stopTimer(loginTimer);
  m_scheduler.stopTimer(reconnectTimer);
  m_scheduler.stopTimer(connectTimeoutTimer);
  m_scheduler.stopTimer(heldTailTimer);
}

// ---- showing and sending ----

void Session::ShowText(const std::string& text, bool newline, bool flush) {
  settleOpenRow();
  if (m_lines.consumers().dataArrived) m_lines.consumers().dataArrived(text);
  m_terminal.AppendOutput(text, newline, flush);
  m_log.Show(text);
}

void Session::ProcessLine(const std::string& text, bool newline, bool flush) {
  ++m_lineDepth;
  m_lines.ProcessLine(text, newline, flush);
  --m_lineDepth;
}

bool Session::receivedLineInPipeline() const {
  return m_received != Received::Line && m_lineDepth == m_receivedDepth;
}

void Session::showReceived(const std::string& text, bool flush) {
  m_receivedShown = true;
  if (m_received == Received::Partial) {
    m_row.showPartial(text);
  } else {
    m_row.showWhole(text, flush);
  }
}

void Session::showLine(const std::string& text, bool newline, bool flush) {
  if (!receivedLineInPipeline()) {
    ShowText(text, newline, flush);
    return;
  }
  if (m_receivedShown) return;  // a consumer's own text put it on the screen already
  if (m_lines.consumers().dataArrived) m_lines.consumers().dataArrived(text);
  showReceived(text, flush);
}

void Session::settleOpenRow() {
  // The piece of this line is on the screen already, so the line itself goes
  // there before what its consumers show or send, not after it.
  if (receivedLineInPipeline() && !m_receivedShown && !m_lines.currentLine().empty()) {
    showReceived(m_lines.currentLine(), true);
  }
  // Other text or a command ends a shown partial line where it stands: it
  // was a prompt, and what the server sends next starts a new line.
  m_receiver.endPartialLine();
  m_row.end();
}

void Session::SendCommand(const std::string& text, bool echo) {
  settleOpenRow();
  std::string output = text;
  if (output.find("\r\n") == std::string::npos) output += "\r\n";
  // Nothing is queued or retried: without a connection the command is lost.
  // Every command goes out here (the login answers too); telnet answers go
  // their own way and are never converted.
  m_transport.send(m_site.encoding == SiteEncoding::Utf8 ? gbkToUtf8(output) : output);
  if (!echo) return;
  std::string shown;
  shown.reserve(output.size() + 12);
  shown += "\033[1;31m>";
  for (char c : output) {
    if (c != '\r' && c != '\n') shown += c;
  }
  shown += "\033[0m";
  // Every echo ends its row, also each command of a ";" line: the server's
  // answer must not run on behind it.
  ShowText(shown, true, true);
}

// ---- the receive road ----

void Session::OnSocketEvent(SocketEvent event, int /*value*/, std::string_view data) {
  switch (event) {
    case SocketEvent::Data:
      m_dataSeen = true;
      m_scheduler.stopTimer(heldTailTimer);
      m_receiver.receive(data);
      break;
    case SocketEvent::Connected:
      ProcessLine(gbk(u8"与服务器建立连接成功!\n"), true, false);
      break;
    case SocketEvent::Closed:
      Disconnect();
      break;
    case SocketEvent::ConnectFailed: {
      // Copied: the transport forgets it when the next attempt starts.
      const TlsRefusal* refused = m_transport.tlsRefusal();
      const std::optional<TlsRefusal> refusal = refused ? std::optional<TlsRefusal>(*refused) : std::nullopt;
      ProcessLine(gbk(u8"连接错误!\n"), true, false);
      if (refusal) ProcessLine(TlsRefusalText(*refusal), true, false);
      Disconnect();
      // Trusted now, the same certificate is accepted on the connection that follows.
      if (refusal && refusal->certificateRefused() && m_seams.trustCertificate && m_seams.trustCertificate(*refusal))
        ConnectToServer(true);
      break;
    }
    case SocketEvent::ReceiveError:
      // What came before the error is shown before the error is.
      m_receiver.finish();
      ProcessLine(gbk(u8"接收错误!\n"), true, false);
      Disconnect();
      break;
    default:
      break;  // an event of no kind above is ignored
  }
}

void Session::dispatchServerMessage(const std::string& message) {
  if (m_seams.dispatchServerMessage) m_seams.dispatchServerMessage(message);
}

void Session::locationHint(const std::string& hint) {
  if (m_seams.setLocationTitle) m_seams.setLocationTitle(hint);
}

void Session::processLine(const std::string& line, bool newline, bool flush) { ProcessLine(line, newline, flush); }

void Session::processReceived(const std::string& text, Received kind, std::string_view offered) {
  // Saved and restored: a consumer's nested event loop may receive a read.
  const Received outerKind = m_received;
  const int outerDepth = m_receivedDepth;
  const bool outerShown = m_receivedShown;
  m_received = kind;
  m_receivedDepth = m_lineDepth + 1;
  m_receivedShown = false;
  ++m_lineDepth;
  m_lines.ProcessLine(text, true, kind == Received::Partial, offered);
  --m_lineDepth;
  m_received = outerKind;
  m_receivedDepth = outerDepth;
  m_receivedShown = outerShown;
}

// What the consumers had of a growing line is the part shown before: a
// trigger that fired on it does not fire again when the line grows.
void Session::partialLine(const std::string& text, std::size_t shownBefore) {
  if (shownBefore == 0) m_row.end();
  processReceived(text, Received::Partial, std::string_view(text).substr(0, shownBefore));
}

void Session::partialLineEnded(const std::string& line, const std::string& rest, bool addsText) {
  // A line the consumers already had as a prompt is not offered again.
  if (addsText) processReceived(line, Received::Whole, std::string_view(line).substr(0, line.size() - rest.size()));
  // Whatever the pipeline did not show in its place ends as it stands.
  m_row.end(addsText ? std::string() : rest);
}

void Session::flushOutput() { m_terminal.FlushOutput(); }

void Session::tailHeld() {
  m_scheduler.startTimer(heldTailTimer, heldTailDelayMs, false, [this] {
    m_scheduler.stopTimer(heldTailTimer);
    m_receiver.releaseHeldTail();
  });
}

void Session::serverEcho(bool serverEchoes) { setServerEchoes(serverEchoes); }

void Session::telnetReply(std::string_view bytes) { m_transport.send(bytes); }

// What follows a fault in the server's compressed stream cannot be read any
// more (the server goes on compressing), so the connection ends: shown as
// plain bytes, it would be garbage.
void Session::compressionFailed() {
  ShowText(gbk(u8"压缩数据出错，连接已断开。"), true, true);
  Disconnect();
}

void Session::windowResized() { m_receiver.windowResized(); }

void Session::setServerEchoes(bool on) {
  // Servers repeat WILL ECHO before each retry of a password; only a change is news.
  if (m_serverEchoes == on) return;
  m_serverEchoes = on;
  m_onPasswordMode.notify(on);
}

void Session::setSessionOpen(bool open) {
  if (m_sessionOpen == open) return;
  m_sessionOpen = open;
  m_onOpenChanged.notify(open);
}

// ---- opening and closing ----

Session::Attempt Session::startConnection(const std::string& host, unsigned port) {
  // Whatever a dead connection left half-received belongs to no one now,
  // and the new server has asked for no secret yet.
  m_receiver.reset();
  m_gmcp.clear();
  setServerEchoes(false);
  m_timeoutTicks = 0;
  m_transport.setTls({m_site.tls, m_site.tlsFingerprint});
  switch (m_transport.start(host, static_cast<int>(port))) {
    case SessionTransport::StartResult::Started:
      return Attempt::Started;
    case SessionTransport::StartResult::NoHandle:
      ShowText(gbk(u8"连接超时,请重新登录!"), true, true);
      return Attempt::NoHandle;
    case SessionTransport::StartResult::Failed:
      break;
  }
  return Attempt::Failed;
}

bool Session::ConnectToServer(bool reconnect) {
  m_dataSeen = false;
  BusyGuard busy(m_seams.waitCursor);
  setSessionOpen(false);
  m_loginMode = LoginMode::Login;
  setSessionOpen(reconnect ? connectSilently() : connectThroughDialog());
  return m_sessionOpen;
}

bool Session::connectSilently() {
  ShowText(gbk(u8"正在连接服务器,请等待..."), true, true);
  const Attempt attempt = startConnection(m_serverHost, m_serverPort);
  if (attempt == Attempt::NoHandle) return false;
  if (attempt == Attempt::Failed) {
    // An attempt that cannot even start is a connection error like any other.
    OnSocketEvent(SocketEvent::ConnectFailed, m_transport.lastError(), {});
    return false;
  }
  // A reconnect is bounded like the first connect: a name server or a server
  // that never answers ends it with the time-out message.
  startConnectTimeout();
  m_loginState = LoginState::WaitName;
  return true;
}

void Session::startConnectTimeout() {
  m_scheduler.startTimer(connectTimeoutTimer, connectTimeoutIntervalMs, true, [this] { onConnectTimeoutTick(); });
}

bool Session::connectThroughDialog() {
  LoginFields fields = m_seams.storedLogin ? m_seams.storedLogin() : LoginFields{};
  fields.loginMode = m_loginMode;
  const bool confirmed = m_login.RunLoginDialog(fields);
  m_loginMode = fields.loginMode;

  bool started = false;
  if (confirmed) {
    ShowText(gbk(u8"正在连接服务器,请等待..."), true, true);
    const Attempt attempt = startConnection(fields.host, fields.port);
    if (attempt == Attempt::NoHandle) return false;
    started = attempt == Attempt::Started;
    if (started) startConnectTimeout();
    m_serverHost = fields.host;
    m_serverPort = fields.port;
    m_userName = fields.userName;
    m_password = fields.password;
    if (m_seams.rememberLogin) m_seams.rememberLogin(fields);
    m_loginState = LoginState::WaitName;
    if (!started) OnSocketEvent(SocketEvent::ConnectFailed, m_transport.lastError(), {});
  } else if (m_firstConnect && m_seams.exitProcedure) {
    m_seams.exitProcedure();
  }
  m_firstConnect = false;
  loadCharacterFiles();
  // A dismissed dialog leaves the session closed, so "登录进入" stays offered.
  return started;
}

void Session::loadCharacterFiles() {
  if (!m_seams.loadCharacterData) return;
  const LoginFields record = m_seams.storedLogin ? m_seams.storedLogin() : LoginFields{};
  if (record.userName.size() >= 2) m_seams.loadCharacterData(record.userName);
}

bool Session::triggersOn() const {
  const LineConsumers& c = m_lines.consumers();
  return c.matchTriggers && c.triggersEnabled && c.triggersEnabled();
}

void Session::Disconnect() {
  // What the server sent last is shown, even a line it never ended.
  m_scheduler.stopTimer(heldTailTimer);
  m_receiver.finish();
  if (m_sessionOpen) m_transport.close();
  setSessionOpen(false);
  // Nothing is left to time out: a stale time-out would report, and
  // disconnect, whatever connection comes next.
  m_scheduler.stopTimer(connectTimeoutTimer);
  m_timeoutTicks = 0;
  // A password prompt that the connection took with it asks for nothing any more.
  setServerEchoes(false);
  ShowText(disconnectMessage(), true, true);
  if (triggersOn() && m_matchDisconnectMessage) m_lines.consumers().matchTriggers(disconnectMessage(), 1, {});
}

void Session::ScheduleReconnect() {
  ShowText(gbk(u8"Velko 将在30秒后自动重新连接!"), true, true);
  m_reconnectTries = reconnectAttempts;
  m_matchDisconnectMessage = false;
  Disconnect();
  m_scheduler.startTimer(reconnectTimer, reconnectIntervalMs, true, [this] { onReconnectTick(); });
}

void Session::onReconnectTick() {
  --m_reconnectTries;
  if (m_reconnectTries > 0 && !m_sessionOpen) {
    ConnectToServer(true);
  } else {
    m_scheduler.stopTimer(reconnectTimer);
    m_reconnectTries = reconnectAttempts;
    if (!m_sessionOpen) ConnectToServer(true);
  }
  m_matchDisconnectMessage = true;
}

void Session::onConnectTimeoutTick() {
  if (m_dataSeen) {
    m_scheduler.stopTimer(connectTimeoutTimer);
    m_timeoutTicks = 0;
    return;
  }
  if (++m_timeoutTicks < connectTimeoutTicks) return;
  ShowText(gbk(u8"连接服务器超时!"), true, true);
  Disconnect();
  m_timeoutTicks = 0;
  m_scheduler.stopTimer(connectTimeoutTimer);
}

void Session::StartLoginTimer() {
  m_scheduler.startTimer(loginTimer, loginDelayMs, false, [this] {
    m_scheduler.stopTimer(loginTimer);
    ConnectToServer(false);
  });
}

// ---- menu ----

const std::array<Session::MenuCommand, 3>& Session::MenuCommands() {
  static const std::array<MenuCommand, 3> commands{{
      {u8"登录进入(&L)\tCtrl+L", &Session::LoginCommand, &Session::canLogin},
      {u8"退出登录(&O)\tCtrl+O", &Session::LogoutCommand, &Session::canLogout},
      {u8"断网断线(&D)\tCtrl+D", &Session::DisconnectCommand, &Session::alwaysEnabled},
  }};
  return commands;
}

void Session::LoginCommand() { ConnectToServer(false); }
void Session::LogoutCommand() { SendCommand("quit", true); }
void Session::DisconnectCommand() { Disconnect(); }

}  // namespace velko
