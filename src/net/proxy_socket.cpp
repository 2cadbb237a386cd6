#include "net/proxy_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velko {

namespace {

bool resolveTargetDefault(const std::string& host, std::uint32_t& address) {
  in_addr dotted{};
  if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
    address = dotted.s_addr;
    return address != 0;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return address != 0;
}

// IPv4 first: the servers and proxies of this world are reached over IPv4, and
// "localhost" must not be taken to ::1 where only 127.0.0.1 listens. A name
// with IPv6 addresses only still connects.
bool resolveEndpointDefault(const std::string& host, int port, ProxySocket::Endpoint& endpoint) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  std::string service = std::to_string(port);
  for (int family : {AF_INET, AF_UNSPEC}) {
    hints.ai_family = family;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0 && found != nullptr) {
      const bool fits = found->ai_addrlen <= sizeof endpoint.address;
      if (fits) {
        std::memcpy(&endpoint.address, found->ai_addr, found->ai_addrlen);
        endpoint.length = found->ai_addrlen;
        endpoint.family = found->ai_family;
      }
      ::freeaddrinfo(found);
      return fits;
    }
  }
  return false;
}

// A numeric address needs no name server, so it is resolved at once.
bool isNumericAddress(const std::string& host) {
  unsigned char buffer[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

ProxySocket::ProxySocket(Reactor& reactor)
    : m_reactor(reactor), m_resolver(resolveTargetDefault), m_endpointResolver(resolveEndpointDefault), m_lookup(reactor) {}

ProxySocket::~ProxySocket() { Close(); }

void ProxySocket::SetNoProxy() { m_proxyType = 0; }

void ProxySocket::SetProxy(int type, const std::string& host, int port) {
  if (type < 1 || type > 4) return;
  m_proxyType = type;
  m_proxyHost = host;
  m_proxyPort = port;
  m_useLogon = false;
}

void ProxySocket::SetProxy(int type, const std::string& host, int port, const std::string& user,
                           const std::string& password) {
  if (type < 1 || type > 4) return;
  m_proxyType = type;
  m_proxyHost = host;
  m_proxyPort = port;
  m_proxyUser = user;
  m_proxyPassword = password;
  m_useLogon = true;
}

void ProxySocket::setNameResolver(NameResolver resolver) {
  m_resolver = resolver ? std::move(resolver) : NameResolver(resolveTargetDefault);
}

void ProxySocket::setEndpointResolver(EndpointResolver resolver) {
  m_endpointResolver = resolver ? std::move(resolver) : EndpointResolver(resolveEndpointDefault);
}

bool ProxySocket::Connect(const std::string& host, int port) {
  if (isOpen()) Close();
  const bool proxied = m_proxyType != 0;
  const std::string connectHost = proxied ? m_proxyHost : host;
  const int connectPort = proxied ? m_proxyPort : port;
  if (port <= 0 || port > 65535 || connectPort <= 0 || connectPort > 65535) {
    m_lastError = EINVAL;
    return false;
  }
  if (proxied) {
    m_targetHost = host;
    m_targetPort = htons(static_cast<std::uint16_t>(port));
    m_targetAddress = 0;
  }
  // The work holds copies only: it may outlive this socket.
  auto found = std::make_shared<Found>();
  auto work = [found, proxied, host, connectHost, connectPort, targetResolver = m_resolver,
               endpointResolver = m_endpointResolver] {
    if (proxied) found->targetFound = targetResolver(host, found->target);
    found->endpointFound = endpointResolver(connectHost, connectPort, found->endpoint);
  };
  if (isNumericAddress(connectHost) && (!proxied || isNumericAddress(host))) {
    work();
    return openConnection(*found);
  }
  const bool started = m_lookup.start(std::move(work), [this, found] {
    if (!openConnection(*found)) OnConnect(m_lastError);
  });
  if (!started) {
    m_lastError = errno != 0 ? errno : EAGAIN;
    return false;
  }
  m_lastError = EWOULDBLOCK;
  return true;
}

bool ProxySocket::openConnection(const Found& found) {
  if (m_proxyType != 0) {
    // SOCKS4 can only name an address; the others let the proxy resolve the name.
    if (!found.targetFound && m_proxyType == 1) {
      m_lastError = EINVAL;
      return false;
    }
    m_targetAddress = found.targetFound ? found.target : 0;
  }
  if (!found.endpointFound) {
    m_lastError = EHOSTUNREACH;
    return false;
  }
  if (!startConnect(found.endpoint)) return false;
  if (m_proxyType != 0) {
    m_operation = 1;
    m_handshakeState = 0;
  }
  return true;
}

bool ProxySocket::startConnect(const Endpoint& endpoint) {
  int fd = ::socket(endpoint.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    m_lastError = errno;
    return false;
  }
  // A typed command goes out at once, not after the acknowledgement of the
  // one before it, which the server may hold back while it floods.
  const int noDelay = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length);
  int error = rc == 0 ? 0 : errno;
  if (rc != 0 && error != EINPROGRESS) {
    ::close(fd);
    m_lastError = error;
    return false;
  }
  m_fd = fd;
  m_connecting = true;
  m_lastError = rc == 0 ? 0 : EWOULDBLOCK;
  // Even an immediate success is reported from the loop, as the platform
  // socket reports it: the caller expects OnConnect after Connect returned.
  m_reactor.watch(fd, IoEvent::Write, [this](int readyFd, IoEvent events) { onReady(readyFd, events); });
  return true;
}

bool ProxySocket::readyForData() {
  // During a handshake the owner waits as for a full buffer.
  if (m_operation != 0) {
    m_lastError = EWOULDBLOCK;
    return false;
  }
  if (m_fd < 0) {
    m_lastError = ENOTCONN;
    return false;
  }
  return true;
}

int ProxySocket::Send(const void* data, int length, int flags) {
  if (!readyForData()) return -1;
  if (length <= 0) return 0;
  ssize_t sent = ::send(m_fd, data, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL);
  if (sent < 0) {
    m_lastError = errno;
    return -1;
  }
  return static_cast<int>(sent);
}

int ProxySocket::Receive(void* buffer, int length, int flags) {
  if (!readyForData()) return -1;
  if (length <= 0) return 0;
  ssize_t got = ::recv(m_fd, buffer, static_cast<std::size_t>(length), flags);
  if (got < 0) {
    m_lastError = errno;
    return -1;
  }
  return static_cast<int>(got);
}

void ProxySocket::Close() {
  m_lookup.cancel();
  if (m_fd >= 0) {
    m_reactor.unwatch(m_fd);
    ::close(m_fd);
  }
  m_fd = -1;
  m_connecting = false;
  clearBuffers();
  m_operation = 0;
  m_handshakeState = 0;
}

void ProxySocket::onReady(int fd, IoEvent events) {
  if (fd != m_fd) return;
  if (m_connecting) {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    m_connecting = false;
    if (error != 0) {
      // The owner closes the handle; until then nothing more is reported.
      m_reactor.unwatch(m_fd);
      m_lastError = error;
      OnConnect(error);
      return;
    }
    m_reactor.watch(m_fd, IoEvent::Read, [this](int readyFd, IoEvent ready) { onReady(readyFd, ready); });
    OnConnect(0);
    return;
  }
  if (!hasEvent(events, IoEvent::Read)) return;
  // During a handshake the handshake itself reads, and a close is its failure.
  if (m_operation == 1) {
    OnReceive(0);
    return;
  }
  onPlainReadable();
}

void ProxySocket::onPlainReadable() {
  // Peek to tell data from the peer's close, which the platform socket
  // reports as notifications of their own.
  char probe = 0;
  ssize_t got = ::recv(m_fd, &probe, 1, MSG_PEEK);
  if (got > 0) {
    OnReceive(0);
    return;
  }
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  int error = got == 0 ? 0 : errno;
  m_reactor.unwatch(m_fd);
  m_lastError = error;
  OnClose(error);
}

void ProxySocket::OnConnect(int error) {
  if (error != 0) {
    // Reset so that the owner sees the failure as a plain connect error.
    clearBuffers();
    m_operation = 0;
    m_handshakeState = 0;
    return;
  }
  if (m_operation == 1 && m_handshakeState == 0) startHandshake();
}

void ProxySocket::OnReceive(int /*error*/) {
  if (m_operation != 1) return;
  if (m_handshakeState == 0) {
    failHandshake();
    return;
  }
  switch (m_proxyType) {
    case 1:
    case 2:
      continueSocks4();
      break;
    case 3:
      continueSocks5();
      break;
    case 4:
      continueHttp();
      break;
    default:
      failHandshake();
      break;
  }
}

void ProxySocket::OnClose(int /*error*/) {}

void ProxySocket::OnProxyFailure(int /*operation*/) {}

bool ProxySocket::sendRequest(const std::string& bytes) {
  if (m_fd < 0) return false;
  ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return sent == static_cast<ssize_t>(bytes.size());
}

void ProxySocket::beginStep(int length) {
  m_receiveBuffer.assign(static_cast<std::size_t>(length), 0);
  m_expectedLength = length;
  m_receivedLength = 0;
}

ProxySocket::ReadResult ProxySocket::readStep() {
  while (m_receivedLength < m_expectedLength) {
    ssize_t got = ::recv(m_fd, m_receiveBuffer.data() + m_receivedLength,
                         static_cast<std::size_t>(m_expectedLength - m_receivedLength), 0);
    if (got > 0) {
      m_receivedLength += static_cast<int>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return ReadResult::Waiting;
    m_lastError = got == 0 ? ECONNRESET : errno;
    return ReadResult::Failed;
  }
  return ReadResult::Complete;
}

void ProxySocket::clearBuffers() {
  m_receiveBuffer.clear();
  m_receiveBuffer.shrink_to_fit();
  m_expectedLength = 0;
  m_receivedLength = 0;
  m_httpReply.clear();
}

void ProxySocket::succeedHandshake(bool raiseConnect) {
  clearBuffers();
  m_operation = 0;
  m_handshakeState = 0;
  if (raiseConnect) OnConnect(0);
}

void ProxySocket::failHandshake() {
  Close();
  OnProxyFailure(1);
}

}  // namespace velko
