#pragma once
// The connection as the session sees it. SessionSocket is the real one (the
// proxy socket on the Reactor); tests drive the session through a fake.
//
// Events raised through the sink, with their second value:
//   0 data received (value 0; data holds the bytes of one read, at most 4,096)
//   1 connected: data can flow to the game server (value 0)
//   2 closed by the peer, a read of 0 bytes, or a failed read (error code, or 1)
//   3 the connection attempt failed, the handshake included (error code, or 1)
//   4 the read notification carried an error (value 0)
// For events 2 to 4 the handle is already closed.

#include <functional>
#include <string>
#include <string_view>

namespace velko {

class SessionTransport {
 public:
  using EventSink = std::function<void(int code, int value, std::string_view data)>;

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
};

}  // namespace velko
