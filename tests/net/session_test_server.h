#pragma once
// A scripted game server on 127.0.0.1 for the session's end-to-end tests. It
// runs on the test's own thread: the kernel completes the TCP handshake on
// loopback without it, so the test accepts, sends a block, and then runs the
// client's reactor until the block has been processed.

#include <chrono>
#include <string>
#include <string_view>

namespace velko::test {

class SessionTestServer {
 public:
  SessionTestServer();
  ~SessionTestServer();
  SessionTestServer(const SessionTestServer&) = delete;
  SessionTestServer& operator=(const SessionTestServer&) = delete;

  bool listening() const { return m_listen >= 0; }
  int port() const { return m_port; }
  // Waits (bounded) for the next client; true when one was accepted.
  bool accept(std::chrono::milliseconds limit = std::chrono::seconds(2));
  // Writes all bytes in one go as far as the socket takes them.
  bool send(std::string_view bytes);
  // What the client has sent so far (reads what is waiting, never blocks).
  const std::string& received();
  // The peer's view of the connection: true once the client closed it.
  bool clientClosed();
  void closeConnection();
  // Stops listening; connecting to port() is then refused.
  void stopListening();

 private:
  int m_listen = -1;
  int m_conn = -1;
  int m_port = 0;
  bool m_peerClosed = false;
  std::string m_received;
};

// A port on 127.0.0.1 where nobody listens.
int refusedPort();

}  // namespace velko::test
