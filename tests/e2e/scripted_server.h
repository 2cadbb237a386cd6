#pragma once
// A small game server for the end-to-end tests: it listens on 127.0.0.1 on a
// free port, accepts one client at a time on its own thread, writes whatever
// the test hands it (each send one write() call while the socket has room,
// so a block arrives as the test shaped it) and keeps every line the client
// sends, with the time it arrived; while the client takes no more of a
// flood, what it sends is read all the same. The test thread is the Qt main thread; it waits by running the
// event loop until the server has seen what it expects, never by sleeping.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velko::e2e {

using Clock = std::chrono::steady_clock;

struct ReceivedLine {
  std::string text;  // without its CR LF
  Clock::time_point at;
};

class ScriptedServer {
 public:
  ScriptedServer();
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return m_port; }
  std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

  // Queues bytes for the current (or next) client; one write() per call.
  void send(std::string bytes);
  // Queues `chunk` written `times` times in a row, one write() each: a flood
  // of many megabytes that the test process never holds whole.
  void sendRepeated(std::string chunk, std::size_t times);
  // Hangs up on the current client; the server then accepts the next one.
  void hangUp();

  int connections() const;
  bool clientConnected() const;
  // Every line received so far, across connections, telnet commands left out.
  std::vector<ReceivedLine> lines() const;
  std::vector<std::string> lineTexts() const;
  // Every byte received so far, exactly as it came.
  std::string rawReceived() const;
  // True once a line equal to `text` has arrived.
  bool received(const std::string& text) const;
  // Bytes written to clients so far: with the bytes handed to send(), what is still to go.
  std::size_t bytesWritten() const { return m_written.load(); }

 private:
  void serve();
  void wake();
  bool serveClient(int fd);
  // False when the client is gone or the server is stopping.
  bool writeAll(int fd, const std::string& bytes);
  // One read of what the client sent; false when it has gone.
  bool readOnce(int fd);
  void appendText(std::string_view bytes);

  int m_listen = -1;
  int m_wakeRead = -1;
  int m_wakeWrite = -1;
  int m_port = 0;
  std::thread m_thread;

  mutable std::mutex m_mutex;
  bool m_stopping = false;
  bool m_hangUp = false;
  bool m_connected = false;
  int m_connections = 0;
  struct Outgoing {
    std::string bytes;
    std::size_t times = 1;
  };
  std::vector<Outgoing> m_outgoing;
  std::string m_raw;
  std::string m_partial;
  enum class Telnet { Data, Command, Option };
  Telnet m_telnet = Telnet::Data;
  std::vector<ReceivedLine> m_lines;
  std::atomic<std::size_t> m_written{0};
};

}  // namespace velko::e2e
