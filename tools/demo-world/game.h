#pragma once
// The game logic of the demo world: the sessions of connected players, their
// way in through the login, the commands they type, and what everybody else
// in the world gets to see of it. Single-threaded; the server calls in with
// every connection event and every received line.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "handshake.h"
#include "login_flow.h"
#include "outbox.h"
#include "player_store.h"
#include "protocol_messages.h"
#include "telnet_options.h"
#include "vitals.h"
#include "world.h"

namespace velko::demo {

struct GameSettings {
  HandshakeSettings handshake;
  std::string iconAddress;  // host:port/path/ for the icon downloads; empty: none
  bool testHooks = false;
  unsigned hashIterations = 20000;
};

struct Session {
  int connection = 0;
  EchoOption echo;
  TelnetOptions telnet;
  std::unique_ptr<LoginFlow> login;  // set until the player is in the world
  PlayerRecord* player = nullptr;
  std::string challenge;  // of the handshake still waiting for its answer
  bool versionPending = false;
  Vitals vitals;  // full again at every login
};

class Game {
 public:
  using Log = std::function<void(std::string_view)>;

  Game(GameSettings settings, PlayerStore& store, World& world, Outbox& outbox, Log log);

  void connected(int connection);
  void lineReceived(int connection, std::string_view line);
  void overlongLine(int connection);
  // The client's WILL / WONT / DO / DONT about an option.
  void negotiation(int connection, unsigned char verb, unsigned char option);
  // The client's IAC SB option data IAC SE.
  void subnegotiation(int connection, unsigned char option, std::string_view data);
  // The connection is gone, whoever closed it; the character leaves the world.
  void disconnected(int connection);
  // The server's clock, called every round: the public announcements and the
  // slow recovery of every player's strength.
  void timePassed(std::int64_t nowMs);

  bool isLoggingIn(int connection) const;
  std::size_t playerCount() const { return m_online.size(); }
  bool anyoneHasPlayed() const { return m_anyoneHasPlayed; }

  // Used by the commands.
  World& world() { return m_world; }
  PlayerStore& store() { return m_store; }
  const GameSettings& settings() const { return m_settings; }
  // Known only once the icon port is open.
  void setIconAddress(std::string address) { m_settings.iconAddress = std::move(address); }
  void send(const Session& session, std::string_view bytes);
  // Carries out what the world's side of an option asks (bytes, compression).
  void telnetChange(Session& session, const TelnetReply& reply) { carryOut(session, reply); }
  void toRoom(std::string_view roomKey, const Session* except, std::string_view bytes);
  void toAll(const Session* except, std::string_view bytes);
  Session* onlineSession(std::string_view playerId);
  std::vector<PlayerRecord*> playersInRoom(std::string_view roomKey, const PlayerRecord* except);
  std::vector<PlayerRecord*> onlinePlayers();
  // The room as its occupant sees it: exits message, title, text, contents and the room list.
  std::string roomView(const PlayerRecord& viewer);
  // The status message with the player's current values.
  void sendStatus(const Session& session);
  // The command prompt with its telnet mark (IAC EOR or IAC GA).
  void sendPrompt(const Session& session);
  // Saves the players file; a failure is logged, play goes on.
  void save();
  // Says goodbye, sends the logout message and closes the connection.
  void quit(Session& session);
  void log(std::string_view text) { m_log(text); }

 private:
  void enterWorld(Session& session, const std::string& playerId, bool created);
  void leaveWorld(Session& session);
  bool takeProtocolAnswer(Session& session, std::string_view line);
  void carryOut(Session& session, const TelnetReply& reply);
  TelnetOptions::Variables statusVariables() const;
  void runCommand(Session& session, std::string_view line);
  void announce();
  void recover();

  GameSettings m_settings;
  PlayerStore& m_store;
  World& m_world;
  Outbox& m_outbox;
  Log m_log;
  Handshake m_handshake;
  std::mt19937 m_random;
  std::map<int, Session> m_sessions;
  std::map<std::string, int, std::less<>> m_online;  // player id -> connection
  bool m_anyoneHasPlayed = false;
  bool m_clockStarted = false;
  std::int64_t m_nextAnnouncementMs = 0;
  std::int64_t m_nextRecoveryMs = 0;
  std::size_t m_announcements = 0;  // how many have gone out, to pick the next text
};

}  // namespace velko::demo
