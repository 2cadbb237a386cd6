#pragma once
// The proxy socket with its notifications bound to the session: it reads at
// most 4,096 bytes per notification and reports the session events 0 to 4
// (see SessionTransport).

#include <array>

#include "net/proxy_socket.h"
#include "net/session_transport.h"

namespace velko {

class SessionSocket : public ProxySocket, public SessionTransport {
 public:
  static constexpr int readSize = 4096;

  explicit SessionSocket(Reactor& reactor);
  ~SessionSocket() override;

  // SessionTransport
  void setEventSink(EventSink sink) override { m_sink = std::move(sink); }
  StartResult start(const std::string& host, int port) override;
  int send(std::string_view bytes) override;
  void close() override;
  bool isOpen() const override { return ProxySocket::isOpen(); }
  int lastError() const override { return ProxySocket::lastError(); }

 protected:
  void OnConnect(int error) override;
  void OnReceive(int error) override;
  void OnClose(int error) override;
  void OnProxyFailure(int operation) override;

 private:
  void raise(SocketEvent event, int value, std::string_view data = {});
  void reportConnected();

  EventSink m_sink;
  // Connected is raised once per connection, when data can flow to the server.
  bool m_connectReported = false;
  std::array<char, readSize> m_read{};
};

}  // namespace velko
