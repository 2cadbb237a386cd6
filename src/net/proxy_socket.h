#pragma once
// The client's asynchronous TCP socket, on a non-blocking POSIX socket driven
// by the Reactor, with optional tunnelling through a SOCKS4, SOCKS4A, SOCKS5
// or HTTP 1.1 CONNECT proxy. The handshake runs inside the connect and read
// notifications; only then does the owner read and write, so a derived class
// sees a plain connection to the game server.
//
// Contract for derived classes (the session's SessionSocket derives from it):
// - OnConnect(error), OnReceive(error), OnClose(error) are the notifications;
//   an override calls this class's version first (the handshake runs there).
// - OnConnect(0) arrives when the TCP connection (to the server, or to the
//   proxy) is made and, with SOCKS, a second time when the proxy grants the
//   request (handshakeDone() is true only then); HTTP raises no second one.
//   If the base's first request could not be sent, the socket is already
//   closed (isOpen() false) and OnProxyFailure has run. OnConnect(error) is a
//   failed connect, see below.
// - OnReceive: act only when handshakeDone() is true after the base returned.
// - OnProxyFailure(operation) is called once the socket has been closed after
//   a failed handshake.
// - Send/Receive return -1 with lastError() == EWOULDBLOCK while a handshake is
//   in progress; afterwards they are the plain socket calls.
// - handshakeDone() is false once the socket is closed, so an override does
//   not read from a socket that a failed handshake has just closed.
// - A failed connect (to the server or to the proxy) is OnConnect(error) with
//   handshakeDone() true and the handle still open; the owner closes it.
// - The peer's orderly close or a reset is OnClose(error) on a plain
//   connection; during a handshake it fails the handshake instead.
// Error codes are errno values; 0 means no error. A host that cannot be
// resolved is EHOSTUNREACH, a SOCKS4 target without an address EINVAL.
// - Numeric addresses are taken at once. A name is looked up on a thread of
//   its own (HostLookup): Connect returns true, and a name that is not found
//   is OnConnect(EHOSTUNREACH), or OnConnect(EINVAL) for a SOCKS4 target,
//   with no handle open. isOpen() is true while the lookup runs; Close()
//   (the owner's connect time-out) drops a lookup that has not answered.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>

#include "net/host_lookup.h"
#include "platform/reactor.h"

namespace velko {

class ProxySocket {
 public:
  explicit ProxySocket(Reactor& reactor);
  virtual ~ProxySocket();
  ProxySocket(const ProxySocket&) = delete;
  ProxySocket& operator=(const ProxySocket&) = delete;

  void SetNoProxy();
  // Types 1 to 4 without authentication (stored user and password kept).
  void SetProxy(int type, const std::string& host, int port);
  // Types 3 or 4 with authentication.
  void SetProxy(int type, const std::string& host, int port, const std::string& user, const std::string& password);

  // Starts connecting to host:port, directly or through the proxy. False when
  // the attempt did not start (lastError() tells why); in progress counts as started.
  bool Connect(const std::string& host, int port);
  int Send(const void* data, int length, int flags = 0);
  int Receive(void* buffer, int length, int flags = 0);
  void Close();

  bool isOpen() const { return m_fd >= 0 || m_lookup.running(); }
  // The socket, for a layer that carries the data itself once the handshake is done (TLS).
  int handle() const { return m_fd; }
  int lastError() const { return m_lastError; }
  // True when no proxy operation is in progress (plain data flow).
  bool handshakeDone() const { return m_operation == 0 && m_fd >= 0; }
  int proxyType() const { return m_proxyType; }

  // Local resolution of the game-server name for the proxy request (dotted
  // IPv4 or a name, IPv4 result in network order). Tests replace it to make a
  // name unknown here, so that the proxy resolves it. For a name it runs on
  // the lookup's thread.
  using NameResolver = std::function<bool(const std::string& host, std::uint32_t& address)>;
  void setNameResolver(NameResolver resolver);

  // The address a connection goes to: the server's, or the proxy's.
  struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
  };
  // Resolution of the server's or the proxy's name (getaddrinfo, IPv4 first).
  // For a name it runs on the lookup's thread; tests replace it with one that
  // answers late or never.
  using EndpointResolver = std::function<bool(const std::string& host, int port, Endpoint& endpoint)>;
  void setEndpointResolver(EndpointResolver resolver);

 protected:
  virtual void OnConnect(int error);
  virtual void OnReceive(int error);
  virtual void OnClose(int error);
  virtual void OnProxyFailure(int operation);

 private:
  enum class ReadResult { Complete, Waiting, Failed };
  // What the lookup of one connect found.
  struct Found {
    bool endpointFound = false;
    Endpoint endpoint;
    bool targetFound = false;
    std::uint32_t target = 0;
  };

  // False (lastError set) while a handshake runs or no socket is open.
  bool readyForData();
  // After the lookup: the proxy's target address and the non-blocking connect.
  bool openConnection(const Found& found);
  bool startConnect(const Endpoint& endpoint);
  void onReady(int fd, IoEvent events);
  void onPlainReadable();
  // The handshake's steps are private to the implementation.
  void startHandshake();
  void continueSocks4();
  void continueSocks5();
  void continueHttp();
  void succeedHandshake(bool raiseConnect);
  void failHandshake();
  bool sendRequest(const std::string& bytes);
  void beginStep(int length);
  ReadResult readStep();
  void clearBuffers();

  Reactor& m_reactor;
  int m_fd = -1;
  int m_lastError = 0;
  bool m_connecting = false;

  std::string m_targetHost;
  std::vector<unsigned char> m_receiveBuffer;
  int m_expectedLength = 0;
  int m_receivedLength = 0;
  std::string m_httpReply;
  int m_handshakeState = 0;
  int m_operation = 0;
  std::uint16_t m_targetPort = 0;     // network order
  std::uint32_t m_targetAddress = 0;  // network order; 0 when only the name is known
  int m_proxyType = 0;
  std::string m_proxyHost;
  int m_proxyPort = 0;
  std::string m_proxyUser;
  std::string m_proxyPassword;
  bool m_useLogon = false;
  NameResolver m_resolver;
  EndpointResolver m_endpointResolver;
  // Declared last: destroyed first, so a late answer never reaches the members above.
  HostLookup m_lookup;
};

}  // namespace velko
