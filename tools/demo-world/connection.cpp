#include "connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velko::demo {

Connection::Connection(int fd, std::size_t maxQueuedBytes) : m_fd(fd), m_maxQueued(maxQueuedBytes) {}

Connection::~Connection() {
  if (m_fd >= 0) ::close(m_fd);
}

Connection::ReadResult Connection::read(std::string& into, std::size_t limit) {
  char buf[4096];
  std::size_t want = limit < sizeof buf ? limit : sizeof buf;
  if (want == 0) return ReadResult::NothingYet;
  ssize_t n = ::recv(m_fd, buf, want, 0);
  if (n > 0) {
    into.append(buf, static_cast<std::size_t>(n));
    return ReadResult::Data;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return ReadResult::NothingYet;
  return ReadResult::Closed;
}

bool Connection::queue(std::string_view bytes) {
  if (m_sent > 0 && m_sent == m_out.size()) {
    m_out.clear();
    m_sent = 0;
  }
  if (m_out.size() - m_sent + bytes.size() > m_maxQueued) return false;
  m_out.append(bytes);
  return true;
}

bool Connection::flush() {
  while (m_sent < m_out.size()) {
    ssize_t n = ::send(m_fd, m_out.data() + m_sent, m_out.size() - m_sent, MSG_NOSIGNAL);
    if (n > 0) {
      m_sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    return false;
  }
  if (m_sent == m_out.size()) {
    m_out.clear();
    m_sent = 0;
  } else if (m_sent > 65536) {
    m_out.erase(0, m_sent);
    m_sent = 0;
  }
  return true;
}

bool setNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int listenOn(const std::string& host, int port, std::string& error) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
    error = "not an IPv4 address: " + host;
    return -1;
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 32) != 0 ||
      !setNonBlocking(fd)) {
    error = host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

int boundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  return ntohs(addr.sin_port);
}

}  // namespace velko::demo
