#pragma once
// What the game logic may do to a connection: queue bytes for it, compress
// what is queued from now on, or close it once the queued bytes are out. The
// server behind it owns the sockets.

#include <string_view>

namespace velko::demo {

class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual void send(int connection, std::string_view bytes) = 0;
  virtual void close(int connection) = 0;
  // Everything sent after this goes through one zlib stream.
  virtual void startCompression(int connection) = 0;
  // Ends the zlib stream; what is sent after this goes out plain.
  virtual void stopCompression(int connection) = 0;
};

}  // namespace velko::demo
