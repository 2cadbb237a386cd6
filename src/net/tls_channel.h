#pragma once
// TLS over a connected non-blocking socket, as a client (OpenSSL). The owner
// drives it from the Reactor: it repeats a call that answered WantRead or
// WantWrite once the socket is readable or writable, as the call asked.
//
// The server certificate is checked against the system's trust store
// (SSL_CERT_FILE and SSL_CERT_DIR are honoured) and against the host name (or
// the IP address) the player connected to, which is also sent as SNI. A
// certificate whose SHA-256 fingerprint is the site's trusted one is accepted
// whatever the checks say; any other failed check refuses the handshake.

#include <string>

#include "net/tls_refusal.h"

struct ssl_st;
struct ssl_ctx_st;
struct x509_store_ctx_st;

namespace velko {

class TlsChannel {
 public:
  enum class Status { Done, WantRead, WantWrite, Closed, Failed };

  // host: the name or address the connection is for; trustedFingerprint may be empty.
  TlsChannel(int fd, const std::string& host, const std::string& trustedFingerprint);
  ~TlsChannel();
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  // False when OpenSSL could not even set up (refusal() says why).
  bool ready() const { return m_ssl != nullptr; }
  Status handshake();
  // One read of at most `size` bytes; `got` is set when the status is Done.
  Status read(char* buffer, int size, int& got);
  // One write; `written` (at least 1) is set when the status is Done.
  Status write(const char* data, int size, int& written);
  // Bytes already decrypted and waiting in OpenSSL: the socket will not say
  // readable for them again.
  bool pending() const;
  // Sends the close notification, without waiting for the answer.
  void shutdown();

  const TlsRefusal& refusal() const { return m_refusal; }

 private:
  static int verifyCallback(int preverifyOk, x509_store_ctx_st* store);
  Status status(int result, int& count);

  ssl_ctx_st* m_context = nullptr;
  ssl_st* m_ssl = nullptr;
  std::string m_trusted;
  TlsRefusal m_refusal;
  bool m_refused = false;  // the verify callback refused the certificate
};

}  // namespace velko
