/*
 * A single worker thread does the socket work with clients: it accepts one, then alternates
 * between writing queued blocks and reading, until the client goes, a hang-up is asked for or the
 * server stops. The test's calls change flags and the queue under m_mutex, then put a byte in a
 * pipe so that the worker's poll() returns. That byte carries no meaning of its own; the worker
 * looks at the shared state again to learn what changed. Bytes read go unchanged into m_raw, then
 * through the telnet filter into m_partial, from which finished lines move to m_lines.
 */
#include "e2e/scripted_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velko::e2e {

ScriptedServer::ScriptedServer() {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // sin_port stays 0 here, so bind() lets the kernel pick a free port, and getsockname() reads
  // back which one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(m_listen, 4);
  socklen_t len = sizeof addr;
  ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  int pipeFds[2];
  // Non-blocking, because the drain loops read until nothing is left: on a blocking pipe the read
  // after the last byte would hang the worker.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
  }
  // Started last, since the worker uses the listening socket and the pipe at once.
  m_thread = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  // Woken after the flag is set: the other way round, the worker could swallow the byte, see no
  // stop and sleep again. The descriptors are closed after the join, when nothing polls them any
  // more.
  wake();
  if (m_thread.joinable()) m_thread.join();
  ::close(m_listen);
  ::close(m_wakeRead);
  ::close(m_wakeWrite);
}

void ScriptedServer::wake() {
  // The result can be ignored: a write fails on a full pipe, but then the pipe is readable and
  // poll() returns anyway.
  char c = 1;
  (void)!::write(m_wakeWrite, &c, 1);
}

void ScriptedServer::send(std::string bytes) { sendRepeated(std::move(bytes), 1); }

void ScriptedServer::sendRepeated(std::string chunk, std::size_t times) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outgoing.push_back({std::move(chunk), times});
  }
  wake();
}

void ScriptedServer::hangUp() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hangUp = true;
  }
  wake();
}

int ScriptedServer::connections() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connections;
}

bool ScriptedServer::clientConnected() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connected;
}

std::vector<ReceivedLine> ScriptedServer::lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

std::vector<std::string> ScriptedServer::lineTexts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> out;
  for (const ReceivedLine& l : m_lines) out.push_back(l.text);
  return out;
}

std::string ScriptedServer::rawReceived() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_raw;
}

bool ScriptedServer::received(const std::string& text) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::any_of(m_lines.begin(), m_lines.end(), [&](const ReceivedLine& l) { return l.text == text; });
}

void ScriptedServer::serve() {
  for (;;) {
    // Looked at before every wait: a client may have taken the wake-up byte
    // of the stop with it when it hung up.
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) return;
      m_hangUp = false;  // a hang-up asked for while nobody was connected means nothing
    }
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    ::poll(fds, 2, -1);
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(m_wakeRead, drain, sizeof drain) > 0) {
      }
    }
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Without Nagle's delay a small block leaves at once instead of waiting for the
    // acknowledgement of the one before.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_connected = true;
      ++m_connections;
    }
    // A stop noticed inside writeAll() comes back as true, like a lost client; the check at the
    // top of the loop then ends the thread.
    const bool stop = !serveClient(fd);
    ::close(fd);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_connected = false;
      // Half a line or half a telnet command must not run into the next client's first line. The
      // finished lines, the raw bytes and the connection count stay.
      m_partial.clear();
      m_telnet = Telnet::Data;
    }
    if (stop) return;
  }
}

// A server's line reader takes the telnet commands out of what the client
// typed (an answer to the echo may come just before a password), also when a
// read cuts one.
void ScriptedServer::appendText(std::string_view bytes) {
  // The caller holds m_mutex. FF FD 01 'h' 'i' goes Data, Command, Option and back to Data,
  // leaving "hi"; a doubled FF leaves one literal FF. The state outlives the call, so the next
  // read can finish a command.
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (m_telnet) {
      case Telnet::Data:
        if (b == 0xFF) {
          m_telnet = Telnet::Command;
        } else {
          m_partial += c;
        }
        break;
      case Telnet::Command:
        if (b == 0xFF) {
          m_partial += c;
          m_telnet = Telnet::Data;
        } else {
          m_telnet = b >= 0xFB && b <= 0xFE ? Telnet::Option : Telnet::Data;
        }
        break;
      case Telnet::Option:
        m_telnet = Telnet::Data;
        break;
    }
  }
}

// False when the whole server is stopping.
bool ScriptedServer::serveClient(int fd) {
  for (;;) {
    std::vector<Outgoing> out;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) return false;
      // Taken out under the lock but written without it: the test can queue more during a flood,
      // and readOnce(), called from writeAll(), locks the same mutex.
      out.swap(m_outgoing);
    }
    for (const Outgoing& block : out) {
      for (std::size_t i = 0; i < block.times; ++i)
        if (!writeAll(fd, block.bytes)) return true;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_hangUp) {
        m_hangUp = false;
        return true;
      }
      // Handed over while the blocks were written: their wake-up may be gone.
      if (!m_outgoing.empty()) continue;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    ::poll(fds, 2, -1);
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(m_wakeRead, drain, sizeof drain) > 0) {
      }
    }
    // A hang-up or error is read too: read() then gives 0 or fails, which ends the loop instead of
    // letting poll() return at once forever.
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !readOnce(fd)) return true;
  }
}

bool ScriptedServer::readOnce(int fd) {
  char chunk[4096];
  ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n <= 0) return false;
  const Clock::time_point now = Clock::now();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_raw.append(chunk, static_cast<std::size_t>(n));
  appendText(std::string_view(chunk, static_cast<std::size_t>(n)));
  // "lo" followed by "ok\r\nsa" gives the line "look" and keeps "sa" for later. Lines finished by
  // the same read share one time.
  for (std::size_t end; (end = m_partial.find("\r\n")) != std::string::npos; m_partial.erase(0, end + 2))
    m_lines.push_back({m_partial.substr(0, end), now});
  return true;
}

bool ScriptedServer::writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test process; MSG_DONTWAIT keeps a full socket from blocking the reads below.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return false;  // a hang-up waits for what was handed over before it
      }
      // The client takes no more for now: what it sends meanwhile (a
      // command typed during a flood) is read as it comes.
      pollfd p[2] = {{fd, POLLOUT | POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
      ::poll(p, 2, 1000);
      if (p[1].revents & POLLIN) {
        char drain[64];
        while (::read(m_wakeRead, drain, sizeof drain) > 0) {
        }
      }
      if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) && !readOnce(fd)) return false;
      continue;
    }
    // send() may take only part: after 1000 of 4096 bytes the next round starts at offset 1000.
    done += static_cast<std::size_t>(n);
    m_written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace velko::e2e
