#pragma once
// The proxy socket with its notifications bound to the session: it reads at
// most 4,096 bytes per notification and reports the session events 0 to 4
// (see SessionTransport). A site that asks for TLS gets its handshake once
// the TCP connection (and the proxy's handshake) is done; from then on this
// class watches the socket itself and every byte goes through TLS.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "net/proxy_socket.h"
#include "net/session_transport.h"

namespace velko {

class TlsChannel;

class SessionSocket : public ProxySocket, public SessionTransport {
 public:
  static constexpr int readSize = 4096;
  // What TLS holds back for a socket that does not take it; past it, send fails.
  static constexpr std::size_t maxTlsBacklog = 1 << 20;

  explicit SessionSocket(Reactor& reactor);
  ~SessionSocket() override;

  // SessionTransport
  void setEventSink(EventSink sink) override { m_sink = std::move(sink); }
  StartResult start(const std::string& host, int port) override;
  int send(std::string_view bytes) override;
  void close() override;
  bool isOpen() const override { return ProxySocket::isOpen(); }
  int lastError() const override { return ProxySocket::lastError(); }
  void setTls(const TlsSettings& settings) override { m_tlsSettings = settings; }
  const TlsRefusal* tlsRefusal() const override { return m_refusal ? &*m_refusal : nullptr; }

 protected:
  void OnConnect(int error) override;
  void OnReceive(int error) override;
  void OnClose(int error) override;
  void OnProxyFailure(int operation) override;

 private:
  void raise(SocketEvent event, int value, std::string_view data = {});
  void reportConnected();
  // The connection to the game server is made: TLS starts, or data flows.
  void serverReached();

  void startTls();
  void continueHandshake();
  void onTlsReady(int fd, IoEvent events);
  void readTls();
  // Writes what TLS holds back; false when the connection failed.
  bool flushTls();
  void watchTls(IoEvent events);
  void endTls(SocketEvent event, int value);

  Reactor& m_reactor;
  EventSink m_sink;
  // Connected is raised once per connection, when data can flow to the server.
  bool m_connectReported = false;
  // Counts the starts: a notification that outlived its connection does nothing more.
  unsigned m_generation = 0;
  std::array<char, readSize> m_read{};

  std::string m_host;
  TlsSettings m_tlsSettings;
  std::unique_ptr<TlsChannel> m_tls;
  bool m_tlsOpen = false;  // the handshake is done
  std::string m_tlsOut;    // written to TLS but not yet taken by it
  std::optional<TlsRefusal> m_refusal;
};

}  // namespace velko
