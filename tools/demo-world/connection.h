#pragma once
// One accepted TCP connection: a non-blocking socket it owns, and a bounded
// queue of bytes still to be written to it.

#include <cstddef>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

namespace velko::demo {

class Connection {
 public:
  enum class ReadResult { Data, NothingYet, Closed };

  Connection(int fd, std::size_t maxQueuedBytes);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd() const { return m_fd; }
  // From now on the connection speaks TLS as the server (the handshake runs
  // inside the reads and flushes); false when OpenSSL could not set up.
  bool startTls(ssl_ctx_st* context);
  // The TLS handshake waits for the socket to take its bytes.
  bool wantsWrite() const { return m_tlsWantsWrite; }
  // One read of at most `limit` bytes, appended to `into` (with TLS: one
  // record's worth, whatever the limit, since the socket would not tell again).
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
  ssl_st* m_ssl = nullptr;
  bool m_tlsHandshaken = false;
  bool m_tlsWantsWrite = false;

  // Continues the TLS handshake; Data when it is done.
  ReadResult handshake();
  ReadResult readTls(std::string& into, std::size_t limit);
  bool flushTls();
};

// A listening socket on host:port (port 0: any free port); -1 and the reason on failure.
int listenOn(const std::string& host, int port, std::string& error);
int boundPort(int fd);
bool setNonBlocking(int fd);

}  // namespace velko::demo
