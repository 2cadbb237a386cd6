/*
 * Serves one TLS connection at a time from reactor callbacks, without a thread, so accepts,
 * handshakes and reads advance only while the test runs the reactor. A newly accepted connection
 * replaces the current one. Its callback finishes the handshake, drains the decrypted bytes and
 * ends in a flush, which writes the queued output and chooses the events to wait for next. Output
 * queued before the handshake stays in the queue until then.
 */
#include "net/tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velko::test {

TlsTestServer::TlsTestServer(PollReactor& reactor, const TestCertificate& certificate) : m_reactor(reactor) {
  m_context = SSL_CTX_new(TLS_server_method());
  BIO* bio = BIO_new_mem_buf(certificate.certificatePem.data(), static_cast<int>(certificate.certificatePem.size()));
  X509* x509 = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  bio = BIO_new_mem_buf(certificate.keyPem.data(), static_cast<int>(certificate.keyPem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  // The context takes its own references to the certificate and the key, so the local ones are
  // released below.
  SSL_CTX_use_certificate(m_context, x509);
  SSL_CTX_use_PrivateKey(m_context, key);
  X509_free(x509);
  EVP_PKEY_free(key);

  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Port 0 in the address lets the kernel pick a free one, which getsockname reads back. If a call
  // fails, the port stays 0.
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(m_listen, 4) == 0 &&
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    m_port = ntohs(address.sin_port);
  m_reactor.watch(m_listen, IoEvent::Read, [this](int, IoEvent) { onListen(); });
}

TlsTestServer::~TlsTestServer() {
  closePeer();
  m_reactor.unwatch(m_listen);
  ::close(m_listen);
  SSL_CTX_free(m_context);
}

void TlsTestServer::closePeer() {
  if (m_peer < 0) return;
  m_reactor.unwatch(m_peer);
  SSL_free(m_ssl);
  ::close(m_peer);
  m_ssl = nullptr;
  m_peer = -1;
}

void TlsTestServer::reset() {
  if (m_peer < 0) return;
  // Lingering for zero seconds makes the close send a reset, so it must be set before the
  // descriptor is closed.
  const linger abort{1, 0};
  ::setsockopt(m_peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  closePeer();
}

void TlsTestServer::onListen() {
  const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  closePeer();
  ++m_accepted;
  m_peer = fd;
  m_handshaken = false;
  m_peerClosed = false;
  m_received.clear();
  m_ssl = SSL_new(m_context);
  SSL_set_fd(m_ssl, fd);
  // A retried SSL_write may find the queue at another address, since appending can reallocate it;
  // OpenSSL refuses that without the moving-buffer mode.
  SSL_set_mode(m_ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_set_accept_state(m_ssl);
  m_reactor.watch(fd, IoEvent::Read, [this](int, IoEvent) { onPeer(); });
}

void TlsTestServer::onPeer() {
  // SSL_get_error also looks at the thread's error queue, where a failure of the client in the
  // same thread could linger.
  ERR_clear_error();
  if (!m_handshaken) {
    const int r = SSL_do_handshake(m_ssl);
    if (r != 1) {
      const int code = SSL_get_error(m_ssl, r);
      if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE) {
        m_peerClosed = true;
        closePeer();
      }
      return;
    }
    m_handshaken = true;
  }
  char buffer[16384];
  // Reads until OpenSSL wants more from the socket: bytes it has already decrypted would not wake
  // the poll.
  for (;;) {
    const int n = SSL_read(m_ssl, buffer, sizeof buffer);
    if (n > 0) {
      m_received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    const int code = SSL_get_error(m_ssl, n);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) break;
    m_peerClosed = true;
    closePeer();
    return;
  }
  flush();
}

void TlsTestServer::send(const std::string& bytes) {
  m_out += bytes;
  flush();
}

void TlsTestServer::flush() {
  if (m_ssl == nullptr || !m_handshaken) return;
  while (!m_out.empty()) {
    ERR_clear_error();
    const int n = SSL_write(m_ssl, m_out.data(), static_cast<int>(m_out.size()));
    if (n <= 0) break;
    m_out.erase(0, static_cast<std::size_t>(n));
  }
  // Write is watched only while output is left, because an idle socket is nearly always writable
  // and would wake the reactor continually.
  const IoEvent events = m_out.empty() ? IoEvent::Read : IoEvent::Read | IoEvent::Write;
  m_reactor.watch(m_peer, events, [this](int, IoEvent) { onPeer(); });
}

}  // namespace velko::test
