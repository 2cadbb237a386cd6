#include "net/session_socket.h"

#include <cerrno>

#include "net/tls_channel.h"

namespace velko {

namespace {

// Errors of socket() itself: there is no handle to connect with.
bool noHandle(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM || error == EAFNOSUPPORT ||
         error == EPROTONOSUPPORT;
}

}  // namespace

SessionSocket::SessionSocket(Reactor& reactor) : ProxySocket(reactor), m_reactor(reactor) {}

SessionSocket::~SessionSocket() { close(); }

void SessionSocket::raise(SocketEvent event, int value, std::string_view data) {
  if (m_sink) m_sink(event, value, data);
}

SessionTransport::StartResult SessionSocket::start(const std::string& host, int port) {
  close();
  ++m_generation;
  m_connectReported = false;
  m_refusal.reset();
  m_host = host;
  if (Connect(host, port)) return StartResult::Started;
  return noHandle(ProxySocket::lastError()) ? StartResult::NoHandle : StartResult::Failed;
}

int SessionSocket::send(std::string_view bytes) {
  if (!m_tlsSettings.enabled || !m_tls) {
    // Before the TLS handshake is done nothing may leave in the clear.
    if (m_tlsSettings.enabled) return -1;
    return Send(bytes.data(), static_cast<int>(bytes.size()));
  }
  if (!m_tlsOpen || m_tlsOut.size() + bytes.size() > maxTlsBacklog) return -1;
  m_tlsOut.append(bytes);
  // A failure shows on the next read; the session is not closed from inside its own send.
  flushTls();
  return static_cast<int>(bytes.size());
}

void SessionSocket::close() {
  if (m_tls && m_tlsOpen && isOpen()) m_tls->shutdown();
  m_tls.reset();
  m_tlsOpen = false;
  m_tlsOut.clear();
  Close();
}

void SessionSocket::reportConnected() {
  if (m_connectReported) return;
  m_connectReported = true;
  raise(SocketEvent::Connected, 0);
}

void SessionSocket::serverReached() {
  if (m_tlsSettings.enabled) startTls();
  else reportConnected();
}

void SessionSocket::OnConnect(int error) {
  ProxySocket::OnConnect(error);
  if (error != 0) {
    close();
    raise(SocketEvent::ConnectFailed, error);
    return;
  }
  // With a proxy the first connect is the proxy's; the game server is reached
  // only when the handshake is done (a second OnConnect, or the end of the
  // HTTP reply, seen in OnReceive). A refused handshake never says "connected".
  if (handshakeDone()) serverReached();
}

void SessionSocket::OnReceive(int error) {
  const unsigned generation = m_generation;
  ProxySocket::OnReceive(error);
  if (!handshakeDone() || generation != m_generation) return;
  if (m_tlsSettings.enabled) {
    // The HTTP proxy's reply has just ended: the TLS handshake starts now.
    if (!m_tls) startTls();
    return;
  }
  reportConnected();
  if (error != 0) {
    close();
    raise(SocketEvent::ReceiveError, 0);
    return;
  }
  const int got = Receive(m_read.data(), readSize);
  if (got > 0) {
    raise(SocketEvent::Data, 0, std::string_view(m_read.data(), static_cast<std::size_t>(got)));
    return;
  }
  if (got == 0) {
    close();
    raise(SocketEvent::Closed, 0);
    return;
  }
  const int e = ProxySocket::lastError();
  if (e == EWOULDBLOCK || e == EAGAIN || e == EINTR) return;
  close();
  raise(SocketEvent::Closed, 1);
}

void SessionSocket::OnClose(int error) {
  ProxySocket::OnClose(error);
  close();
  raise(SocketEvent::Closed, error);
}

void SessionSocket::OnProxyFailure(int operation) {
  ProxySocket::OnProxyFailure(operation);
  raise(SocketEvent::ConnectFailed, 1);
}

// ---- TLS ----

void SessionSocket::startTls() {
  m_tls = std::make_unique<TlsChannel>(handle(), m_host, m_tlsSettings.trustedFingerprint);
  m_tlsOpen = false;
  if (!m_tls->ready()) {
    endTls(SocketEvent::ConnectFailed, 1);
    return;
  }
  continueHandshake();
}

void SessionSocket::watchTls(IoEvent events) {
  m_reactor.watch(handle(), events, [this](int fd, IoEvent ready) { onTlsReady(fd, ready); });
}

// Raised last: the session may start a new connection from inside the event.
void SessionSocket::endTls(SocketEvent event, int value) {
  if (event == SocketEvent::ConnectFailed && m_tls) m_refusal = m_tls->refusal();
  const bool handshaken = m_tlsOpen;
  m_tlsOpen = false;  // no close notification for a connection that failed
  close();
  if (!handshaken && event == SocketEvent::Closed) event = SocketEvent::ConnectFailed;
  raise(event, value);
}

void SessionSocket::continueHandshake() {
  switch (m_tls->handshake()) {
    case TlsChannel::Status::Done:
      m_tlsOpen = true;
      watchTls(IoEvent::Read);
      reportConnected();
      // The server may have spoken in the same flight as its last handshake bytes.
      if (m_tls && m_tlsOpen && m_tls->pending()) readTls();
      return;
    case TlsChannel::Status::WantRead:
      watchTls(IoEvent::Read);
      return;
    case TlsChannel::Status::WantWrite:
      watchTls(IoEvent::Write);
      return;
    case TlsChannel::Status::Closed:
    case TlsChannel::Status::Failed:
      endTls(SocketEvent::ConnectFailed, 1);
      return;
  }
}

void SessionSocket::onTlsReady(int fd, IoEvent events) {
  if (!m_tls || fd != handle()) return;
  if (!m_tlsOpen) {
    continueHandshake();
    return;
  }
  // A write that waited for the socket (or for a read TLS needed) goes on first.
  if (!m_tlsOut.empty() && !flushTls()) {
    endTls(SocketEvent::Closed, 1);
    return;
  }
  if (hasEvent(events, IoEvent::Read)) readTls();
}

void SessionSocket::readTls() {
  // One read per notification, as without TLS; only what OpenSSL already
  // holds (the rest of a record longer than a read) is read at once.
  do {
    int got = 0;
    switch (m_tls->read(m_read.data(), readSize, got)) {
      case TlsChannel::Status::Done:
        raise(SocketEvent::Data, 0, std::string_view(m_read.data(), static_cast<std::size_t>(got)));
        break;
      case TlsChannel::Status::WantRead:
        return;
      case TlsChannel::Status::WantWrite:
        watchTls(IoEvent::Read | IoEvent::Write);
        return;
      case TlsChannel::Status::Closed:
        endTls(SocketEvent::Closed, 0);
        return;
      case TlsChannel::Status::Failed:
        endTls(SocketEvent::Closed, 1);
        return;
    }
    // The session may have closed the connection, or opened another, on the data.
  } while (m_tls && m_tlsOpen && m_tls->pending());
}

bool SessionSocket::flushTls() {
  while (!m_tlsOut.empty()) {
    int written = 0;
    switch (m_tls->write(m_tlsOut.data(), static_cast<int>(m_tlsOut.size()), written)) {
      case TlsChannel::Status::Done:
        m_tlsOut.erase(0, static_cast<std::size_t>(written));
        break;
      case TlsChannel::Status::WantWrite:
        watchTls(IoEvent::Read | IoEvent::Write);
        return true;
      case TlsChannel::Status::WantRead:
        watchTls(IoEvent::Read);
        return true;
      case TlsChannel::Status::Closed:
      case TlsChannel::Status::Failed:
        return false;
    }
  }
  watchTls(IoEvent::Read);
  return true;
}

}  // namespace velko
