// The proxy handshakes of ProxySocket: what is sent when, and how each reply
// is judged. The socket plumbing is in proxy_socket.cpp.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/proxy_requests.h"
#include "net/proxy_socket.h"

namespace velko {

namespace {

// A proxy that never ends its header would otherwise grow the reply without
// bound; real replies are a few hundred bytes.
constexpr std::size_t kMaxHttpReply = 16 * 1024;

}  // namespace

void ProxySocket::startHandshake() {
  clearBuffers();
  std::string request;
  int replyLength = 0;
  switch (m_proxyType) {
    case 1:
    case 2:
      request = proxy::Socks4Request(m_targetPort, m_targetAddress, m_targetHost);
      replyLength = 8;
      break;
    case 3:
      request = proxy::Socks5Greeting(m_useLogon);
      replyLength = 2;
      break;
    case 4:
      request = proxy::HttpConnect(m_targetHost, ntohs(m_targetPort), m_useLogon, m_proxyUser, m_proxyPassword);
      break;
    default:
      failHandshake();
      return;
  }
  if (!sendRequest(request)) {
    failHandshake();
    return;
  }
  m_handshakeState = 1;
  if (replyLength > 0) beginStep(replyLength);
}

void ProxySocket::continueSocks4() {
  ReadResult result = readStep();
  if (result == ReadResult::Waiting) return;
  if (result == ReadResult::Failed || m_receiveBuffer[0] != 0 || m_receiveBuffer[1] != 90) {
    failHandshake();
    return;
  }
  succeedHandshake(true);
}

void ProxySocket::continueSocks5() {
  ReadResult result = readStep();
  if (result == ReadResult::Waiting) return;
  if (result == ReadResult::Failed) {
    failHandshake();
    return;
  }
  const unsigned char* reply = m_receiveBuffer.data();
  std::optional<std::string> next;
  switch (m_handshakeState) {
    case 1:  // method reply
      if (reply[0] != 5) break;
      if (reply[1] == 0) {
        next = proxy::Socks5Connect(m_targetAddress, m_targetHost, m_targetPort);
        if (next && sendRequest(*next)) {
          m_handshakeState = 3;
          beginStep(5);
          return;
        }
      } else if (reply[1] == 2 && m_useLogon) {
        next = proxy::Socks5Login(m_proxyUser, m_proxyPassword);
        if (next && sendRequest(*next)) {
          m_handshakeState = 2;
          beginStep(2);
          return;
        }
      }
      break;
    case 2:  // username/password reply
      if (reply[1] != 0) break;
      next = proxy::Socks5Connect(m_targetAddress, m_targetHost, m_targetPort);
      if (next && sendRequest(*next)) {
        m_handshakeState = 3;
        beginStep(5);
        return;
      }
      break;
    case 3:  // connection reply, first its head, then the rest its address type asks for
      if (reply[0] != 5 || reply[1] != 0) break;
      if (m_expectedLength == 5) {
        int whole = proxy::Socks5ReplyLength(reply);
        m_receiveBuffer.resize(static_cast<std::size_t>(whole));
        m_expectedLength = whole;
        result = readStep();
        if (result == ReadResult::Waiting) return;
        if (result == ReadResult::Failed) break;
      }
      succeedHandshake(true);
      return;
    default:
      break;
  }
  failHandshake();
}

void ProxySocket::continueHttp() {
  // One byte per read: whatever follows the empty line is game text and
  // stays in the socket for the owner.
  for (;;) {
    char byte = 0;
    ssize_t got = ::recv(m_fd, &byte, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      m_lastError = got == 0 ? ECONNRESET : errno;
      failHandshake();
      return;
    }
    m_httpReply += byte;
    proxy::HttpVerdict verdict = proxy::JudgeHttpReply(m_httpReply);
    if (verdict == proxy::HttpVerdict::Failed || m_httpReply.size() > kMaxHttpReply) {
      failHandshake();
      return;
    }
    if (verdict == proxy::HttpVerdict::Done) {
      succeedHandshake(false);
      return;
    }
  }
}

}  // namespace velko
