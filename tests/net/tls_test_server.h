#pragma once
// A TLS game server in the test's process, on 127.0.0.1 and the test's poll
// reactor: it accepts connections one after the other, runs the server side
// of the handshake with the certificate it was given, and keeps what each
// connection received in the clear.

#include <string>

#include "support/poll_reactor.h"
#include "support/test_certificates.h"

struct ssl_st;
struct ssl_ctx_st;

namespace velko::test {

class TlsTestServer {
 public:
  TlsTestServer(PollReactor& reactor, const TestCertificate& certificate);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  int port() const { return m_port; }
  int accepted() const { return m_accepted; }
  bool handshaken() const { return m_handshaken; }
  // What the current connection received, decrypted.
  const std::string& received() const { return m_received; }
  // Queued and written as the socket takes it.
  void send(const std::string& bytes);
  // Whether the current connection's peer has closed it.
  bool peerClosed() const { return m_peerClosed; }
  // Drops the current connection with a reset (no close notification, no FIN).
  void reset();

 private:
  void onListen();
  void onPeer();
  void flush();
  void closePeer();

  PollReactor& m_reactor;
  ssl_ctx_st* m_context = nullptr;
  int m_listen = -1;
  int m_port = 0;
  int m_peer = -1;
  ssl_st* m_ssl = nullptr;
  int m_accepted = 0;
  bool m_handshaken = false;
  bool m_peerClosed = false;
  std::string m_received;
  std::string m_out;
};

}  // namespace velko::test
