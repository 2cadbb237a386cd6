#include "net/session_socket.h"

#include <cerrno>

namespace velko {

namespace {

// Errors of socket() itself: there is no handle to connect with.
bool noHandle(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM || error == EAFNOSUPPORT ||
         error == EPROTONOSUPPORT;
}

}  // namespace

SessionSocket::SessionSocket(Reactor& reactor) : ProxySocket(reactor) {}

SessionSocket::~SessionSocket() { Close(); }

void SessionSocket::raise(SocketEvent event, int value, std::string_view data) {
  if (m_sink) m_sink(event, value, data);
}

SessionTransport::StartResult SessionSocket::start(const std::string& host, int port) {
  m_connectReported = false;
  if (Connect(host, port)) return StartResult::Started;
  return noHandle(ProxySocket::lastError()) ? StartResult::NoHandle : StartResult::Failed;
}

int SessionSocket::send(std::string_view bytes) {
  return Send(bytes.data(), static_cast<int>(bytes.size()));
}

void SessionSocket::close() { Close(); }

void SessionSocket::reportConnected() {
  if (m_connectReported) return;
  m_connectReported = true;
  raise(SocketEvent::Connected, 0);
}

void SessionSocket::OnConnect(int error) {
  ProxySocket::OnConnect(error);
  if (error != 0) {
    Close();
    raise(SocketEvent::ConnectFailed, error);
    return;
  }
  // With a proxy the first connect is the proxy's; the game server is reached
  // only when the handshake is done (a second OnConnect, or the end of the
  // HTTP reply, seen in OnReceive). A refused handshake never says "connected".
  if (handshakeDone()) reportConnected();
}

void SessionSocket::OnReceive(int error) {
  ProxySocket::OnReceive(error);
  if (!handshakeDone()) return;
  reportConnected();
  if (error != 0) {
    Close();
    raise(SocketEvent::ReceiveError, 0);
    return;
  }
  const int got = Receive(m_read.data(), readSize);
  if (got > 0) {
    raise(SocketEvent::Data, 0, std::string_view(m_read.data(), static_cast<std::size_t>(got)));
    return;
  }
  if (got == 0) {
    Close();
    raise(SocketEvent::Closed, 0);
    return;
  }
  const int e = ProxySocket::lastError();
  if (e == EWOULDBLOCK || e == EAGAIN || e == EINTR) return;
  Close();
  raise(SocketEvent::Closed, 1);
}

void SessionSocket::OnClose(int error) {
  ProxySocket::OnClose(error);
  Close();
  raise(SocketEvent::Closed, error);
}

void SessionSocket::OnProxyFailure(int operation) {
  ProxySocket::OnProxyFailure(operation);
  raise(SocketEvent::ConnectFailed, 1);
}

}  // namespace velko
