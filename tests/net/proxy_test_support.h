#pragma once
// Loopback peers on the tests' poll loop (a scripted game server, a fake
// proxy) and a ProxySocket that records what it was told.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/proxy_socket.h"
#include "support/poll_reactor.h"

namespace velko::test {

// Listens on 127.0.0.1 at a free port and serves one connection at a time.
class LoopbackPeer {
 public:
  explicit LoopbackPeer(PollReactor& reactor);
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const { return m_port; }
  bool connected() const { return m_conn >= 0; }
  int accepts() const { return m_accepts; }
  // Everything received on the current connection.
  const std::string& received() const { return m_received; }
  // The client closed its end.
  bool peerClosed() const { return m_peerClosed; }
  void send(std::string_view bytes);
  void closeConnection();

  // Called with each chunk that arrives (the peer's script).
  std::function<void(LoopbackPeer&, std::string_view chunk)> onData;
  std::function<void(LoopbackPeer&)> onAccept;

 private:
  void onListenReady();
  void onConnReady();

  PollReactor& m_reactor;
  int m_listen = -1;
  int m_conn = -1;
  int m_port = 0;
  int m_accepts = 0;
  bool m_peerClosed = false;
  std::string m_received;
};

// A game server that greets, answers "look" and keeps what it was sent.
class ScriptedGameServer : public LoopbackPeer {
 public:
  explicit ScriptedGameServer(PollReactor& reactor);
  static std::string greeting();
  static std::string lookAnswer();
};

class RecordingSocket : public ProxySocket {
 public:
  using ProxySocket::ProxySocket;

  std::vector<int> connects;  // OnConnect errors, as the session turns them into events
  std::vector<int> closes;
  int failures = 0;
  bool closedAtFailure = false;
  std::string received;
  bool readZero = false;

 protected:
  void OnConnect(int error) override;
  void OnReceive(int error) override;
  void OnClose(int error) override;
  void OnProxyFailure(int operation) override;
};

// A port on 127.0.0.1 that nobody listens on at the moment of asking.
int freeLoopbackPort();

}  // namespace velko::test
