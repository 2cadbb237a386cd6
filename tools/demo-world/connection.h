#pragma once
// One accepted TCP connection: a non-blocking socket it owns, and a bounded
// queue of bytes still to be written to it.

#include <cstddef>
#include <string>
#include <string_view>

namespace velko::demo {

class Connection {
 public:
  enum class ReadResult { Data, NothingYet, Closed };

  Connection(int fd, std::size_t maxQueuedBytes);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd() const { return m_fd; }
  // One read of at most `limit` bytes, appended to `into`.
  ReadResult read(std::string& into, std::size_t limit);
  // False when the bytes would push the queue past its bound; nothing is queued then.
  bool queue(std::string_view bytes);
  // Writes what the socket takes now; false when the connection failed.
  bool flush();
  bool hasQueued() const { return m_sent < m_out.size(); }

 private:
  int m_fd;
  std::size_t m_maxQueued;
  std::string m_out;
  std::size_t m_sent = 0;
};

// A listening socket on host:port (port 0: any free port); -1 and the reason on failure.
int listenOn(const std::string& host, int port, std::string& error);
int boundPort(int fd);
bool setNonBlocking(int fd);

}  // namespace velko::demo
