#pragma once
// The demo world's network side: the game port and the icon port on
// loopback, every accepted connection, one poll loop on one thread. It feeds
// the game with lines and carries the game's output back, and it is where the
// bounds live: line length, input rate, queued output, idle logins, the
// number of connections. Breaking a bound drops that one connection.

#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "connection.h"
#include "deflater.h"
#include "game.h"
#include "input_budget.h"
#include "line_reader.h"

struct ssl_ctx_st;

namespace velko::demo {

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 6716;      // 0: any free port
  int httpPort = 6717;  // 0: any free port; -1: no icon service
  int tlsPort = -1;     // the game over TLS; 0: any free port; -1: none
  std::string tlsCertificateFile;  // PEM; empty: a self-signed certificate for "localhost" made at start
  std::string tlsKeyFile;          // PEM; empty: in the certificate file
  bool once = false;    // stop when the last player has left
  std::int64_t loginTimeoutMs = 120000;
  std::int64_t httpTimeoutMs = 10000;
  std::int64_t closeGraceMs = 2000;
  std::size_t maxLineBytes = 4096;
  std::size_t maxQueuedBytes = 512 * 1024;
  int socketSendBuffer = 0;  // kernel send buffer of each player's socket; 0 keeps the system's
  std::size_t maxConnections = 64;
  std::size_t maxHttpConnections = 16;
  InputLimits inputLimits;
};

class Server : public Outbox {
 public:
  using Clock = std::function<std::int64_t()>;
  using Log = std::function<void(std::string_view)>;

  Server(ServerSettings settings, GameSettings gameSettings, PlayerStore& store, World& world,
         Clock clock, Log log);
  ~Server() override;

  // Opens the listening sockets; false with the reason.
  bool start(std::string& error);
  int gamePort() const { return m_gamePort; }
  int httpPort() const { return m_httpPort; }
  int tlsPort() const { return m_tlsPort; }

  // One round: waits at most timeoutMs for the sockets, then serves them and
  // applies the time limits.
  void pollOnce(int timeoutMs);
  // Runs until the stop flag is set or, with "once", the last player has left.
  void run(const volatile std::sig_atomic_t& stop);
  bool finished() const;
  std::size_t connectionCount() const { return m_peers.size(); }

  void send(int connection, std::string_view bytes) override;
  void close(int connection) override;
  void startCompression(int connection) override;
  void stopCompression(int connection) override;

 private:
  struct Peer {
    Peer(int fd, std::size_t maxQueued, std::size_t maxLine, InputLimits limits, std::int64_t now)
        : connection(fd, maxQueued), reader(maxLine), budget(limits, now), connectedMs(now) {}
    Connection connection;
    LineReader reader;
    InputBudget budget;
    std::int64_t connectedMs;
    std::unique_ptr<Deflater> deflater;  // set while the output is compressed
    bool dead = false;  // to be removed at the end of this round
    bool closing = false;  // to be removed once its queued bytes are out
    std::int64_t closingSinceMs = 0;
  };
  struct HttpPeer {
    HttpPeer(int fd, std::size_t maxQueued, std::int64_t now) : connection(fd, maxQueued), sinceMs(now) {}
    Connection connection;
    std::string request;
    bool answered = false;  // the response is queued
    bool done = false;      // to be removed at the end of this round
    std::int64_t sinceMs;
  };

  void acceptGame(int listenFd, bool tls);
  void acceptHttp();
  void readGame(int id, Peer& peer);
  void readHttp(HttpPeer& peer);
  void drop(Peer& peer, int id, std::string_view why);
  void queue(int id, Peer& peer, std::string_view bytes);
  void applyTimeLimits();
  void sweep();

  ServerSettings m_settings;
  Clock m_clock;
  Log m_log;
  Game m_game;
  int m_gameFd = -1;
  int m_httpFd = -1;
  int m_tlsFd = -1;
  int m_tlsPort = -1;
  ssl_ctx_st* m_tlsContext = nullptr;
  int m_gamePort = 0;
  int m_httpPort = -1;
  int m_nextId = 1;
  std::map<int, std::unique_ptr<Peer>> m_peers;
  std::map<int, std::unique_ptr<HttpPeer>> m_httpPeers;
};

}  // namespace velko::demo
