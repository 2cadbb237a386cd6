/*
 * Runs the network on one thread around poll(): each round accepts connections, reads input,
 * applies the time limits, flushes output and removes finished peers. Game input passes through
 * the line reader and the input budget to m_game, which answers through send(), close() and the
 * compression calls; these queue bytes or set flags and never remove a peer. While serving, peers
 * leave the maps only in sweep(), so references to them stay valid when the game calls back.
 * start() must succeed before pollOnce() or run().
 */
#include "server.h"

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "common/text_codec.h"
#include "icon_http.h"
#include "tls_certificate.h"

namespace velko::demo {

namespace {

// The limit for one read; a game peer is read at most once per round, so a busy player cannot hold
// up the others for long.
constexpr std::size_t kReadBytes = 4096;
// The poll id of the TLS listener (game peers are positive, icon peers below -1).
constexpr int kTlsListener = INT_MIN;

// A negative result ends the accept loops, which therefore need a non-blocking listening socket: a
// blocking one would stall the whole server once no connection is waiting.
int acceptOne(int listenFd) {
  int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd >= 0) {
    // Everything queued in one round leaves in one write anyway; without this,
    // a short answer could wait for the player's delayed acknowledgement.
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  return fd;
}

}  // namespace

// m_game receives *this as its outbox before m_peers is built, because members are initialised in
// declaration order. The Game constructor must therefore not send to or close a connection.
Server::Server(ServerSettings settings, GameSettings gameSettings, PlayerStore& store, World& world,
               Clock clock, Log log)
    : m_settings(std::move(settings)),
      m_clock(std::move(clock)),
      m_log(log),
      m_game(std::move(gameSettings), store, world, *this, log) {}

Server::~Server() {
  // The connections go before the TLS context they were started with. The game is not told about
  // these disconnects.
  m_peers.clear();
  m_httpPeers.clear();
  if (m_gameFd >= 0) ::close(m_gameFd);
  if (m_httpFd >= 0) ::close(m_httpFd);
  if (m_tlsFd >= 0) ::close(m_tlsFd);
  if (m_tlsContext != nullptr) SSL_CTX_free(m_tlsContext);
}

// On failure, whatever was already opened stays in the members for the destructor to close.
bool Server::start(std::string& error) {
  m_gameFd = listenOn(m_settings.host, m_settings.port, error);
  if (m_gameFd < 0) return false;
  // The configured port may be 0, so the real number comes from the bound socket.
  m_gamePort = boundPort(m_gameFd);
  if (m_settings.httpPort >= 0) {
    m_httpFd = listenOn(m_settings.host, m_settings.httpPort, error);
    if (m_httpFd < 0) return false;
    m_httpPort = boundPort(m_httpFd);
    m_game.setIconAddress(m_settings.host + ":" + std::to_string(m_httpPort) + "/icon/");
  }
  if (m_settings.tlsPort >= 0) {
    m_tlsContext = makeServerContext(m_settings.tlsCertificateFile, m_settings.tlsKeyFile, error);
    if (m_tlsContext == nullptr) return false;
    m_tlsFd = listenOn(m_settings.host, m_settings.tlsPort, error);
    if (m_tlsFd < 0) return false;
    m_tlsPort = boundPort(m_tlsFd);
  }
  return true;
}

void Server::pollOnce(int timeoutMs) {
  std::vector<pollfd> fds;
  std::vector<int> ids;  // 0 game listener, -1 icon listener, >0 game peer, <-1 icon peer
  fds.push_back({m_gameFd, POLLIN, 0});
  ids.push_back(0);
  if (m_httpFd >= 0) {
    fds.push_back({m_httpFd, POLLIN, 0});
    ids.push_back(-1);
  }
  if (m_tlsFd >= 0) {
    fds.push_back({m_tlsFd, POLLIN, 0});
    ids.push_back(kTlsListener);
  }
  for (auto& [id, peer] : m_peers) {
    // A closing peer's input is no longer requested, but poll() reports errors and hang-ups even
    // when events is 0.
    short events = peer->closing ? 0 : POLLIN;
    // A peer can want to write with nothing queued. The flush at the end of the round tests only
    // hasQueued(), so that case is served in the loop below.
    if (peer->connection.hasQueued() || peer->connection.wantsWrite()) events |= POLLOUT;
    fds.push_back({peer->connection.fd(), events, 0});
    ids.push_back(id);
  }
  for (auto& [id, peer] : m_httpPeers) {
    short events = peer->answered ? 0 : POLLIN;
    if (peer->connection.hasQueued()) events |= POLLOUT;
    fds.push_back({peer->connection.fd(), events, 0});
    // Id 1 becomes -2 and id 2 becomes -3, clear of the icon listener's -1; the same formula turns
    // them back, as -(-2) - 1 is 1.
    ids.push_back(-id - 1);
  }
  int ready = ::poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0 && errno != EINTR) m_log("poll failed");
  // Connections accepted in this loop are not in fds and wait for the next round. A timeout or a
  // failed poll skips the loop, but the time limits below still run.
  for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
    short re = fds[i].revents;
    if (re == 0) continue;
    int id = ids[i];
    if (id == 0 || id == kTlsListener) {
      acceptGame(id == 0 ? m_gameFd : m_tlsFd, id == kTlsListener);
    } else if (id == -1) {
      acceptHttp();
    } else if (id > 0) {
      auto it = m_peers.find(id);
      if (it == m_peers.end() || it->second->dead) continue;
      Peer& peer = *it->second;
      // Reading comes before the hang-up test so that lines sent just before the client left still
      // reach the game.
      if (re & POLLIN) readGame(id, peer);
      else if (re & (POLLERR | POLLHUP | POLLNVAL)) peer.dead = true;
      else if ((re & POLLOUT) && peer.connection.wantsWrite() && !peer.connection.flush()) peer.dead = true;
    } else {
      auto it = m_httpPeers.find(-id - 1);
      if (it == m_httpPeers.end()) continue;
      if (re & POLLIN) readHttp(*it->second);
      else if (re & (POLLERR | POLLHUP | POLLNVAL)) it->second->done = true;
    }
  }
  // Time limits run before the flush so that their farewell text can leave in this round. sweep()
  // runs last, so a closing peer whose queue has just emptied goes at once.
  applyTimeLimits();
  for (auto& [id, peer] : m_peers)
    if (!peer->dead && peer->connection.hasQueued() && !peer->connection.flush()) peer->dead = true;
  for (auto& [id, peer] : m_httpPeers)
    if (peer->connection.hasQueued() && !peer->connection.flush()) peer->done = true;
  sweep();
}

void Server::acceptGame(int listenFd, bool tls) {
  for (int fd; (fd = acceptOne(listenFd)) >= 0;) {
    // A surplus connection is still accepted, then closed; left waiting, it would keep the
    // listener readable and make poll() return at once every round.
    if (m_peers.size() >= m_settings.maxConnections) {
      m_log("refused a connection: too many players connected");
      ::close(fd);
      continue;
    }
    if (m_settings.socketSendBuffer > 0)
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_settings.socketSendBuffer, sizeof m_settings.socketSendBuffer);
    int id = m_nextId++;
    auto peer = std::make_unique<Peer>(fd, m_settings.maxQueuedBytes, m_settings.maxLineBytes,
                                       m_settings.inputLimits, m_clock());
    if (tls && !peer->connection.startTls(m_tlsContext)) {
      m_log("refused a TLS connection: OpenSSL could not set it up");
      continue;  // the peer's connection closes the socket
    }
    // The peer must be in the map before connected() runs, or send() would not find it and the
    // game's first text would be lost.
    m_peers[id] = std::move(peer);
    m_log("connection " + std::to_string(id) + (tls ? " opened (TLS)" : " opened"));
    m_game.connected(id);
  }
}

void Server::acceptHttp() {
  for (int fd; (fd = acceptOne(m_httpFd)) >= 0;) {
    if (m_httpPeers.size() >= m_settings.maxHttpConnections) {
      ::close(fd);
      continue;
    }
    int id = m_nextId++;
    m_httpPeers[id] = std::make_unique<HttpPeer>(fd, m_settings.maxQueuedBytes, m_clock());
  }
}

void Server::readGame(int id, Peer& peer) {
  std::string data;
  Connection::ReadResult r = peer.connection.read(data, kReadBytes);
  if (r == Connection::ReadResult::Closed) {
    peer.dead = true;
    return;
  }
  if (r != Connection::ReadResult::Data) return;
  std::vector<InputEvent> events = peer.reader.feed(data);
  // The whole chunk is charged before any event is handled, so nothing from a chunk that breaks
  // the budget reaches the game.
  if (!peer.budget.spend(m_clock(), events.size(), data.size())) {
    drop(peer, id, "input flood");
    return;
  }
  for (const auto& event : events) {
    // An earlier event may have made the game close this connection or overfill its queue; the
    // remaining events are then discarded.
    if (peer.dead || peer.closing) break;
    switch (event.kind) {
      case InputEvent::Kind::Line: m_game.lineReceived(id, event.text); break;
      case InputEvent::Kind::Overlong: m_game.overlongLine(id); break;
      case InputEvent::Kind::Negotiation: m_game.negotiation(id, event.verb, event.option); break;
      case InputEvent::Kind::Subnegotiation: m_game.subnegotiation(id, event.option, event.text); break;
    }
  }
}

void Server::readHttp(HttpPeer& peer) {
  // The min keeps the unsigned subtraction from wrapping. At the limit room is 0, and the + 1
  // below still asks for one byte, so a request that is too long can show itself.
  std::size_t room = IconHttp::kMaxRequestBytes - std::min(peer.request.size(), IconHttp::kMaxRequestBytes);
  Connection::ReadResult r = peer.connection.read(peer.request, room + 1);
  if (r == Connection::ReadResult::Closed) {
    peer.done = true;
    return;
  }
  if (std::optional<std::string> response = IconHttp::respond(peer.request)) {
    peer.answered = true;
    peer.connection.queue(*response);
  }
}

// The explanation is queued first; closing then keeps the peer until the text is out or the grace
// period ends.
void Server::drop(Peer& peer, int id, std::string_view why) {
  m_log("dropping connection " + std::to_string(id) + ": " + std::string(why));
  queue(id, peer, gbk(u8"\r\n你的连线因为输入异常而被中断了。\r\n"));
  peer.closing = true;
  peer.closingSinceMs = m_clock();
}

void Server::applyTimeLimits() {
  std::int64_t now = m_clock();
  m_game.timePassed(now);
  for (auto& [id, peer] : m_peers) {
    if (peer->dead || peer->closing) continue;
    // Counted from the accept, so typing does not extend it. With the default, a peer still
    // logging in stays at 120000 ms and goes at 120001.
    if (m_game.isLoggingIn(id) && now - peer->connectedMs > m_settings.loginTimeoutMs) {
      m_log("connection " + std::to_string(id) + " did not log in in time");
      queue(id, *peer, gbk(u8"\r\n你太久没有登录，连线中断了。\r\n"));
      peer->closing = true;
      peer->closingSinceMs = now;
    }
  }
  for (auto& [id, peer] : m_httpPeers)
    if (now - peer->sinceMs > m_settings.httpTimeoutMs) peer->done = true;
}

void Server::sweep() {
  std::int64_t now = m_clock();
  std::vector<int> gone;
  for (auto& [id, peer] : m_peers) {
    bool flushed = !peer->connection.hasQueued();
    // A dead peer goes at once, with its unsent output. A closing one waits for its queue to
    // empty, but no longer than closeGraceMs if the client does not read.
    if (peer->dead || (peer->closing && (flushed || now - peer->closingSinceMs > m_settings.closeGraceMs)))
      gone.push_back(id);
  }
  // The ids were collected first because disconnected() may call back into the server, which must
  // not happen halfway through a walk over m_peers.
  for (int id : gone) {
    m_peers.erase(id);  // closes the socket before the game tells the others
    m_log("connection " + std::to_string(id) + " closed");
    m_game.disconnected(id);
  }
  for (auto it = m_httpPeers.begin(); it != m_httpPeers.end();) {
    HttpPeer& p = *it->second;
    bool done = p.done || (p.answered && !p.connection.hasQueued());
    it = done ? m_httpPeers.erase(it) : std::next(it);
  }
}

bool Server::finished() const {
  // Without the anyoneHasPlayed() test, a fresh server with "once" would stop before its first
  // player arrived.
  if (!m_settings.once || !m_game.anyoneHasPlayed() || m_game.playerCount() != 0) return false;
  for (const auto& [id, peer] : m_peers)
    if (peer->connection.hasQueued()) return false;
  return true;
}

void Server::run(const volatile std::sig_atomic_t& stop) {
  while (!stop && !finished()) pollOnce(200);
}

// Only dead peers are refused; a closing peer still gets text queued.
void Server::send(int connection, std::string_view bytes) {
  auto it = m_peers.find(connection);
  if (it == m_peers.end() || it->second->dead) return;
  queue(connection, *it->second, bytes);
}

void Server::queue(int id, Peer& peer, std::string_view bytes) {
  // Declared outside the if because bytes points into it until the connection has queued it.
  std::string packed;
  if (peer.deflater) {
    packed = peer.deflater->compress(bytes);
    bytes = packed;
  }
  if (!peer.connection.queue(bytes)) {
    // A client that does not read its output would grow our memory without end.
    m_log("dropping connection " + std::to_string(id) + ": output not being read");
    peer.dead = true;
  }
}

// Text queued earlier stays as it was and only later queue() calls are compressed, so anything the
// client must read plain has to be sent before this.
void Server::startCompression(int connection) {
  auto it = m_peers.find(connection);
  if (it == m_peers.end() || it->second->deflater) return;
  auto deflater = std::make_unique<Deflater>();
  if (!deflater->ready()) {
    // The client now waits for a zlib stream it will never get: hang up.
    m_log("dropping connection " + std::to_string(connection) + ": zlib did not start");
    it->second->dead = true;
    return;
  }
  it->second->deflater = std::move(deflater);
}

void Server::stopCompression(int connection) {
  auto it = m_peers.find(connection);
  if (it == m_peers.end() || !it->second->deflater) return;
  // Taken out of the peer first, so that queue() passes the stream's last bytes on as they are
  // instead of compressing them again. Later text goes out plain.
  std::unique_ptr<Deflater> deflater = std::move(it->second->deflater);
  queue(connection, *it->second, deflater->finish());
}

void Server::close(int connection) {
  auto it = m_peers.find(connection);
  // A repeated call must not restart the grace period.
  if (it == m_peers.end() || it->second->closing) return;
  it->second->closing = true;
  it->second->closingSinceMs = m_clock();
}

}  // namespace velko::demo
