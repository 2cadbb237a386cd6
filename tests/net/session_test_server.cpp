/*
 * Plays the server end of a loopback TCP connection for tests, one client at a time. The sockets
 * are non-blocking, so the test's thread waits only in poll. The constructor leaves a listening
 * socket or -1, accept() swaps in a new connection, and send() and received() work on that
 * connection until it is closed.
 */
#include "net/session_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace velko::test {

SessionTestServer::SessionTestServer() {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_listen < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 4) != 0 ||
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(m_listen);
    m_listen = -1;
    return;
  }
  m_port = ntohs(addr.sin_port);
}

SessionTestServer::~SessionTestServer() {
  closeConnection();
  stopListening();
}

void SessionTestServer::stopListening() {
  if (m_listen >= 0) ::close(m_listen);
  m_listen = -1;
}

bool SessionTestServer::accept(std::chrono::milliseconds limit) {
  if (m_listen < 0) return false;
  // Closing first means a timeout leaves no connection, while the bytes received earlier stay
  // until a new client arrives.
  closeConnection();
  pollfd p{m_listen, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
  m_conn = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  m_received.clear();
  m_peerClosed = false;
  return m_conn >= 0;
}

bool SessionTestServer::send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(m_conn, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      pollfd p{m_conn, POLLOUT, 0};
      // The two seconds bound one stall, not the whole send.
      if (::poll(&p, 1, 2000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

const std::string& SessionTestServer::received() {
  char buf[4096];
  while (m_conn >= 0) {
    ssize_t n = ::recv(m_conn, buf, sizeof buf, 0);
    if (n > 0) {
      m_received.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    // Zero is the end of the stream; -1, as when nothing is waiting, leaves the flag alone.
    if (n == 0) m_peerClosed = true;
    break;
  }
  return m_received;
}

bool SessionTestServer::clientClosed() {
  received();
  return m_peerClosed;
}

void SessionTestServer::closeConnection() {
  if (m_conn >= 0) ::close(m_conn);
  m_conn = -1;
}

int refusedPort() {
  SessionTestServer probe;
  const int port = probe.port();
  probe.stopListening();
  return port;
}

}  // namespace velko::test
