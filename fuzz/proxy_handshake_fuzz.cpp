// The proxy handshakes fed a proxy's reply: the client connects through a
// fake proxy on 127.0.0.1 that answers every request with the input's bytes
// and then closes its side. SOCKS4, SOCKS4A, SOCKS5 (with and without a
// logon) and HTTP CONNECT; the handshake ends in success or one failure,
// never in a crash or a wait without end. The reply judges are fed too.
//
// Input: flags (type, logon, name known here, read by the drop), then the reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "net/proxy_requests.h"
#include "net/proxy_socket.h"
#include "support/poll_reactor.h"

namespace {

using namespace velko;

class WatchedSocket : public ProxySocket {
 public:
  using ProxySocket::ProxySocket;
  int failures = 0;
  std::string received;

 protected:
  void OnReceive(int error) override {
    ProxySocket::OnReceive(error);
    if (!handshakeDone()) return;
    char buffer[4096];
    const int got = Receive(buffer, sizeof buffer);
    if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
  }
  void OnProxyFailure(int) override { ++failures; }
};

// The fake proxy's listening socket, made once per process.
int listener(int& port) {
  static int fd = -1;
  static int boundPort = 0;
  if (fd < 0) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      std::abort();
    }
    boundPort = ntohs(addr.sin_port);
  }
  port = boundPort;
  return fd;
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::uint8_t flags = in.byte();
  const std::string_view reply = in.rest();

  // The pure judges of the replies first.
  proxy::JudgeHttpReply(reply);
  if (reply.size() >= 5) {
    const int length = proxy::Socks5ReplyLength(reinterpret_cast<const unsigned char*>(reply.data()));
    if (length < 7 || length > 4 + 1 + 255 + 2) std::abort();
  }

  int port = 0;
  const int listenFd = listener(port);
  test::PollReactor reactor;
  WatchedSocket socket(reactor);
  const int type = 1 + flags % 4;
  if (flags & 4) {
    socket.SetProxy(type, "127.0.0.1", port, "user", "secret");
  } else {
    socket.SetProxy(type, "127.0.0.1", port);
  }
  const bool nameKnown = flags & 8;
  if (!nameKnown) socket.setNameResolver([](const std::string&, std::uint32_t&) { return false; });
  if (!socket.Connect(nameKnown ? "127.0.0.1" : "mud.example", 4000)) return 0;
  // A name is looked up off the thread first, so the proxy's connection may
  // come only after the reactor has run; a lookup that fails never connects.
  const bool arrived = reactor.runUntil(
      [&] {
        pollfd waiting{listenFd, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0 || socket.failures > 0 || !socket.isOpen();
      },
      std::chrono::seconds(5));
  if (!arrived) std::abort();  // neither a connection nor a failure
  pollfd waiting{listenFd, POLLIN, 0};
  if (::poll(&waiting, 1, 0) <= 0) return 0;
  const int conn = ::accept(listenFd, nullptr, nullptr);
  if (conn < 0) std::abort();
  sendAll(conn, reply);
  ::shutdown(conn, SHUT_WR);
  const bool ended = reactor.runUntil([&] { return socket.failures > 0 || !socket.isOpen() || socket.handshakeDone(); },
                                      std::chrono::seconds(5));
  if (!ended) std::abort();  // a handshake that neither ends nor fails once the proxy has closed
  if (socket.failures > 1) std::abort();
  linger hard{1, 0};
  ::setsockopt(conn, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(conn);
  return 0;
}
