#pragma once
// The connection as the session sees it. SessionSocket is the real one (the
// proxy socket on the Reactor); tests drive the session through a fake.

#include <functional>
#include <string>
#include <string_view>

#include "net/tls_refusal.h"

namespace velko {

// Events raised through the sink, with their second value. For Closed,
// ConnectFailed and ReceiveError the handle is already closed.
enum class SocketEvent {
  Data = 0,           // value 0; data holds the bytes of one read, at most 4,096
  Connected = 1,      // data can flow to the game server (value 0)
  Closed = 2,         // by the peer, a read of 0 bytes, or a failed read (error code, or 1)
  ConnectFailed = 3,  // the connection attempt failed, the handshake included (error code, or 1)
  ReceiveError = 4,   // the read notification carried an error (value 0)
};

// A site that asks for TLS: the connection is Connected only once the TLS
// handshake (after the proxy's, if any) has succeeded.
struct TlsSettings {
  bool enabled = false;
  std::string trustedFingerprint;  // the one certificate the player trusts for the site; may be empty
};

class SessionTransport {
 public:
  using EventSink = std::function<void(SocketEvent event, int value, std::string_view data)>;

  enum class StartResult {
    Started,   // the attempt is under way; its outcome comes as an event
    NoHandle,  // no socket handle could be created
    Failed,    // the attempt could not start (unknown name, refused at once)
  };

  virtual ~SessionTransport() = default;
  virtual void setEventSink(EventSink sink) = 0;
  // Closes any open handle first.
  virtual StartResult start(const std::string& host, int port) = 0;
  // Bytes sent, or -1.
  virtual int send(std::string_view bytes) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // errno of the last failure; 0 when none.
  virtual int lastError() const = 0;
  // For the next start. A transport without TLS ignores it.
  virtual void setTls(const TlsSettings& /*settings*/) {}
  // Why the last ConnectFailed refused the TLS connection; null when it was no TLS refusal.
  virtual const TlsRefusal* tlsRefusal() const { return nullptr; }
};

}  // namespace velko
