/*
 * Runs a client TLS session over a socket descriptor that the caller already holds, turning
 * OpenSSL results into a small set of statuses. The constructor prepares the session and the
 * certificate checks without talking to the server; handshake() must then be repeated until it is
 * Done before data flows through read() and write(). Those three calls share one pattern: block
 * SIGPIPE, clear old errors, make the OpenSSL call, and let status() interpret it. The verify
 * callback and status() both fill in the refusal, and what the callback recorded takes precedence.
 */
#include "net/tls_channel.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace velko {

namespace {

// OpenSSL writes to the socket with write(), which raises SIGPIPE on a
// connection the server has reset; without TLS the socket sends with
// MSG_NOSIGNAL. Around every OpenSSL call that may write, SIGPIPE is blocked
// on this thread and a SIGPIPE it raised is taken back before the mask is restored.
class NoSigpipe {
 public:
  NoSigpipe() {
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already pending before the guard belongs to someone else, so the destructor must
    // leave it in place.
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
  }
  ~NoSigpipe() {
    sigset_t pending;
    sigpending(&pending);
    if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{};
      // The zero timeout makes this a poll: it takes the pending signal without waiting, and
      // retries only when another signal interrupts it.
      while (sigtimedwait(&m_pipe, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
  }
  NoSigpipe(const NoSigpipe&) = delete;
  NoSigpipe& operator=(const NoSigpipe&) = delete;

 private:
  sigset_t m_pipe{};
  sigset_t m_old{};
  bool m_wasPending = false;
};

// One ex-data slot for the whole process, reserved on first use. It lets the static verify
// callback get from an SSL back to its TlsChannel.
int channelIndex() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

bool isAddress(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// SHA-256 as colon-separated upper-case hex: a byte 0x3C gives "3C", and 32 bytes give 95
// characters. Without a certificate or a digest the result is empty.
std::string fingerprintOf(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (certificate == nullptr || X509_digest(certificate, EVP_sha256(), digest, &size) != 1) return {};
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    if (i != 0) out += ':';
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

TlsCheck checkOf(int error) {
  switch (error) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return TlsCheck::HostMismatch;
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return TlsCheck::Expired;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
      return TlsCheck::Untrusted;
    default:
      return TlsCheck::Handshake;
  }
}

// OpenSSL's reason for the last failure on this thread.
std::string lastReason(int code) {
  const unsigned long e = ERR_peek_last_error();
  if (e != 0) {
    const char* reason = ERR_reason_error_string(e);
    return reason != nullptr ? reason : "error " + std::to_string(e);
  }
  // SSL_ERROR_SYSCALL with errno still 0 has no system error to name, so it falls through to the
  // closed connection text.
  if (code == SSL_ERROR_SYSCALL && errno != 0) return std::strerror(errno);
  return "connection closed by the server";
}

}  // namespace

TlsChannel::TlsChannel(int fd, const std::string& host, const std::string& trustedFingerprint)
    : m_trusted(NormalFingerprint(trustedFingerprint)) {
  ERR_clear_error();
  m_context = SSL_CTX_new(TLS_client_method());
  SSL* ssl = m_context != nullptr ? SSL_new(m_context) : nullptr;
  if (ssl == nullptr) {
    m_refusal.detail = lastReason(SSL_ERROR_SSL);
    return;
  }
  SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
  // A server that hangs up without the close notification has simply closed.
  SSL_CTX_set_options(m_context, SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_default_verify_paths(m_context);
  SSL_set_verify(ssl, SSL_VERIFY_PEER, &TlsChannel::verifyCallback);
  SSL_set_ex_data(ssl, channelIndex(), this);
  // A write may finish with only part of the data taken, and a repeated write may pass the same
  // bytes from a different address, as when the caller's buffer has been reallocated.
  SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // An address is matched against the certificate's IP entries and sends no SNI, which carries
  // only DNS names.
  if (isAddress(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl, host.c_str());
    SSL_set1_host(ssl, host.c_str());
  }
  if (SSL_set_fd(ssl, fd) != 1) {
    m_refusal.detail = lastReason(SSL_ERROR_SSL);
    SSL_free(ssl);
    return;
  }
  SSL_set_connect_state(ssl);
  // Set only once setup has succeeded: a null m_ssl is what makes ready() false and the other
  // calls fail early.
  m_ssl = ssl;
}

// The descriptor stays open, since SSL_set_fd does not hand its ownership to OpenSSL.
TlsChannel::~TlsChannel() {
  if (m_ssl != nullptr) SSL_free(m_ssl);
  if (m_context != nullptr) SSL_CTX_free(m_context);
}

// Called for every failed check; the first one the player has not trusted
// ends the handshake and is what the refusal says.
int TlsChannel::verifyCallback(int preverifyOk, x509_store_ctx_st* store) {
  if (preverifyOk == 1) return 1;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* self = ssl != nullptr ? static_cast<TlsChannel*>(SSL_get_ex_data(ssl, channelIndex())) : nullptr;
  if (self == nullptr) return 0;
  // This is the server's own certificate even when the failed check concerns an issuer further up
  // the chain, so one trusted fingerprint overrides every failure in the chain.
  const std::string fingerprint = fingerprintOf(X509_STORE_CTX_get0_cert(store));
  if (!self->m_trusted.empty() && NormalFingerprint(fingerprint) == self->m_trusted) return 1;
  if (!self->m_refused) {
    const int error = X509_STORE_CTX_get_error(store);
    self->m_refused = true;
    self->m_refusal.check = checkOf(error);
    self->m_refusal.detail = X509_verify_cert_error_string(error);
    self->m_refusal.fingerprint = fingerprint;
  }
  return 0;
}

TlsChannel::Status TlsChannel::status(int result, int& count) {
  if (result > 0) {
    count = result;
    return Status::Done;
  }
  // SSL_get_error also looks at this thread's error queue, so callers empty it before the OpenSSL
  // call; a leftover entry could turn a plain WantRead into a failure.
  const int code = SSL_get_error(m_ssl, result);
  switch (code) {
    case SSL_ERROR_WANT_READ:
      return Status::WantRead;
    case SSL_ERROR_WANT_WRITE:
      return Status::WantWrite;
    case SSL_ERROR_ZERO_RETURN:
      return Status::Closed;
    default:
      break;
  }
  // After a refused certificate the handshake fails with a general error, which must not overwrite
  // the specific reason.
  if (!m_refused) {
    m_refusal.check = TlsCheck::Handshake;
    m_refusal.detail = lastReason(code);
  }
  ERR_clear_error();
  return Status::Failed;
}

TlsChannel::Status TlsChannel::handshake() {
  if (m_ssl == nullptr) return Status::Failed;
  const NoSigpipe guard;
  ERR_clear_error();
  // Cleared so that lastReason() cannot report an errno from earlier, unrelated work.
  errno = 0;
  int done = 0;
  return status(SSL_do_handshake(m_ssl), done);
}

TlsChannel::Status TlsChannel::read(char* buffer, int size, int& got) {
  if (m_ssl == nullptr) return Status::Failed;
  const NoSigpipe guard;  // a read may answer the server (a key update)
  ERR_clear_error();
  errno = 0;
  return status(SSL_read(m_ssl, buffer, size), got);
}

TlsChannel::Status TlsChannel::write(const char* data, int size, int& written) {
  if (m_ssl == nullptr) return Status::Failed;
  const NoSigpipe guard;
  ERR_clear_error();
  errno = 0;
  return status(SSL_write(m_ssl, data, size), written);
}

bool TlsChannel::pending() const { return m_ssl != nullptr && SSL_pending(m_ssl) > 0; }

void TlsChannel::shutdown() {
  if (m_ssl == nullptr) return;
  const NoSigpipe guard;
  ERR_clear_error();
  SSL_shutdown(m_ssl);
  // The outcome is ignored, so its errors are dropped rather than left in the queue other OpenSSL
  // users on this thread share.
  ERR_clear_error();
}

}  // namespace velko
