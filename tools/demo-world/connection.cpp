/*
 * Moves bytes between a non-blocking socket and the caller's buffers, either plainly or through
 * OpenSSL once startTls has made m_ssl. Output is appended to m_out by queue and written by flush,
 * with m_sent marking how far it got, so a write the socket cuts short resumes at the next flush.
 * With TLS, reads and flushes both push the handshake forward first, and no queued data goes out
 * until it is done. The free functions set up the listening socket.
 */
#include "connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velko::demo {

Connection::Connection(int fd, std::size_t maxQueuedBytes) : m_fd(fd), m_maxQueued(maxQueuedBytes) {}

Connection::~Connection() {
  // TLS goes first, since SSL_shutdown still writes to the socket. SSL_free does not close a
  // descriptor set with SSL_set_fd, so it is closed below.
  if (m_ssl != nullptr) {
    if (m_tlsHandshaken) SSL_shutdown(m_ssl);
    SSL_free(m_ssl);
    ERR_clear_error();
  }
  if (m_fd >= 0) ::close(m_fd);
}

bool Connection::startTls(ssl_ctx_st* context) {
  m_ssl = SSL_new(context);
  if (m_ssl == nullptr || SSL_set_fd(m_ssl, m_fd) != 1) return false;
  // A retried SSL_write must normally repeat the same buffer; m_out may move when queue appends to
  // it between tries, so moving is allowed.
  SSL_set_mode(m_ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_set_accept_state(m_ssl);
  return true;
}

Connection::ReadResult Connection::handshake() {
  // SSL_get_error also looks at the thread's error queue, so an old error left there would make a
  // mere wait look like a failure.
  ERR_clear_error();
  const int r = SSL_do_handshake(m_ssl);
  m_tlsWantsWrite = false;
  if (r == 1) {
    m_tlsHandshaken = true;
    return ReadResult::Data;
  }
  const int code = SSL_get_error(m_ssl, r);
  if (code == SSL_ERROR_WANT_READ) return ReadResult::NothingYet;
  if (code == SSL_ERROR_WANT_WRITE) {
    m_tlsWantsWrite = true;
    return ReadResult::NothingYet;
  }
  ERR_clear_error();
  return ReadResult::Closed;
}

Connection::ReadResult Connection::readTls(std::string& into, std::size_t limit) {
  if (!m_tlsHandshaken) {
    ReadResult r = handshake();
    if (r != ReadResult::Data) return r;
  }
  char buf[4096];
  std::size_t want = limit < sizeof buf ? limit : sizeof buf;
  if (want == 0) return ReadResult::NothingYet;
  bool got = false;
  // Goes on while OpenSSL holds decrypted bytes: a 10000-byte record read 4096 at a time comes as
  // 4096, 4096 and 1808.
  do {
    ERR_clear_error();
    const int n = SSL_read(m_ssl, buf, static_cast<int>(want));
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      got = true;
      continue;
    }
    const int code = SSL_get_error(m_ssl, n);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) break;
    ERR_clear_error();
    // Bytes already read are delivered first; the failure is left for the next read to report.
    return got ? ReadResult::Data : ReadResult::Closed;
  } while (SSL_pending(m_ssl) > 0);
  return got ? ReadResult::Data : ReadResult::NothingYet;
}

bool Connection::flushTls() {
  if (!m_tlsHandshaken) {
    const ReadResult r = handshake();
    if (r != ReadResult::Data) return r != ReadResult::Closed;
  }
  while (m_sent < m_out.size()) {
    ERR_clear_error();
    const int n = SSL_write(m_ssl, m_out.data() + m_sent, static_cast<int>(m_out.size() - m_sent));
    if (n > 0) {
      m_sent += static_cast<std::size_t>(n);
      continue;
    }
    const int code = SSL_get_error(m_ssl, n);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) return true;
    ERR_clear_error();
    return false;
  }
  return true;
}

Connection::ReadResult Connection::read(std::string& into, std::size_t limit) {
  if (m_ssl != nullptr) return readTls(into, limit);
  char buf[4096];
  std::size_t want = limit < sizeof buf ? limit : sizeof buf;
  // recv with length 0 returns 0, which would be taken for the peer's close below.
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
  // Only unsent bytes count: with a bound of 100 and 60 waiting, 40 more fit and 41 are refused.
  if (m_out.size() - m_sent + bytes.size() > m_maxQueued) return false;
  m_out.append(bytes);
  return true;
}

bool Connection::flush() {
  if (m_ssl != nullptr) {
    if (!flushTls()) return false;
  }
  while (m_ssl == nullptr && m_sent < m_out.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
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
    // Drops the sent part only once it is past 64 KiB, so that not every partial write moves the
    // rest of the string.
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
    // errno is read before close, which may change it.
    error = host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Tells which port the system chose when listenOn was given 0.
int boundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  return ntohs(addr.sin_port);
}

}  // namespace velko::demo
