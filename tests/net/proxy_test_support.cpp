#include "net/proxy_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "common/text_codec.h"

namespace velko::test {

namespace {

// Returns a listening descriptor that the caller must close, and stores its port in the argument.
int listenOnLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // The address was bound with port 0, which lets the kernel choose; the chosen port has to be
  // read back.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

LoopbackPeer::LoopbackPeer(PollReactor& reactor) : m_reactor(reactor) {
  m_listen = listenOnLoopback(m_port);
  m_reactor.watch(m_listen, IoEvent::Read, [this](int, IoEvent) { onListenReady(); });
}

LoopbackPeer::~LoopbackPeer() {
  closeConnection();
  m_reactor.unwatch(m_listen);
  ::close(m_listen);
}

void LoopbackPeer::onListenReady() {
  int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  // A new connection replaces the current one, but only once accept4 has succeeded.
  closeConnection();
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  m_conn = fd;
  ++m_accepts;
  m_received.clear();
  m_peerClosed = false;
  m_reactor.watch(m_conn, IoEvent::Read, [this](int, IoEvent) { onConnReady(); });
  // Runs last, so that the script can already send on m_conn.
  if (onAccept) onAccept(*this);
}

void LoopbackPeer::onConnReady() {
  char buffer[4096];
  ssize_t got = ::recv(m_conn, buffer, sizeof buffer, 0);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    m_peerClosed = true;
    // A stream at its end stays readable, so a watch left in place would fire on every poll. The
    // descriptor itself stays open until closeConnection().
    m_reactor.unwatch(m_conn);
    return;
  }
  m_received.append(buffer, static_cast<std::size_t>(got));
  if (onData) onData(*this, std::string_view(buffer, static_cast<std::size_t>(got)));
}

void LoopbackPeer::send(std::string_view bytes) {
  if (m_conn < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t sent = ::send(m_conn, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) break;  // test payloads are far below the socket buffer
    done += static_cast<std::size_t>(sent);
  }
}

void LoopbackPeer::closeConnection() {
  if (m_conn < 0) return;
  m_reactor.unwatch(m_conn);
  ::close(m_conn);
  m_conn = -1;
}

ScriptedGameServer::ScriptedGameServer(PollReactor& reactor) : LoopbackPeer(reactor) {
  onAccept = [](LoopbackPeer& peer) { peer.send(greeting()); };
  onData = [](LoopbackPeer& peer, std::string_view) {
    // Tests everything received so far, so "lo" followed by "ok\r\n" is answered, while a second
    // "look" makes 12 bytes and is not.
    if (peer.received().find("look\r\n") != std::string::npos && peer.received().size() == 6) peer.send(lookAnswer());
  };
}

std::string ScriptedGameServer::greeting() { return gbk(u8"欢迎来到乌尔玛伦!\r\n您的英文名字："); }

std::string ScriptedGameServer::lookAnswer() { return gbk(u8"这里是客栈。\r\n"); }

void RecordingSocket::OnConnect(int error) {
  ProxySocket::OnConnect(error);
  // An error is always recorded, a success only if the socket is still open after the base class
  // has handled it.
  if (error != 0 || isOpen()) connects.push_back(error);
}

void RecordingSocket::OnReceive(int error) {
  ProxySocket::OnReceive(error);
  // Until the handshake is done the incoming bytes belong to the base class and must not be read
  // here.
  if (!handshakeDone()) return;
  char buffer[4096];
  int got = Receive(buffer, sizeof buffer);
  if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
  if (got == 0) readZero = true;
}

void RecordingSocket::OnClose(int error) { closes.push_back(error); }

void RecordingSocket::OnProxyFailure(int operation) {
  if (operation == 1) ++failures;
  closedAtFailure = !isOpen();
}

int freeLoopbackPort() {
  int port = 0;
  // Binding finds a free port; closing it again leaves nobody listening there.
  int fd = listenOnLoopback(port);
  ::close(fd);
  return port;
}

}  // namespace velko::test
