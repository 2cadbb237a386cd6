/*
 * Keeps one session for each connection and carries it from the login into the world and out
 * again. A received line goes to the login flow while there is one, then to the check for the
 * client's automatic answers, and only then to the commands. Two maps work together: m_sessions is
 * keyed by connection, m_online leads from a player id to the connection, and messages for others
 * are sent by going through both. enterWorld and leaveWorld change m_online and the session's
 * player together, so a change to one needs the other.
 */
#include "game.h"

#include "commands.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "views.h"

namespace velko::demo {

namespace {

using protocol::ListId;

// Strips spaces only, not tabs. The result is a view into the caller's text and must not outlive
// it; a text of nothing but spaces gives an empty view.
std::string_view trimmed(std::string_view text) {
  std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = text.find_last_not_of(' ');
  return text.substr(a, b - a + 1);
}

constexpr std::int64_t kAnnouncementEveryMs = 5 * 60 * 1000;
constexpr std::int64_t kRecoveryEveryMs = 10 * 1000;
constexpr int kRecoveryStep = 10;

// The menu entries every person and thing can refer to by number (1 to 4).
std::string menuBaseEntries() {
  return protocol::menuBaseEntry(gbk(u8"看看$U"), "look $u") +
         protocol::menuBaseEntry(gbk(u8"拿起$U"), "get $u") +
         protocol::menuBaseEntry(gbk(u8"丢下$U"), "drop $u") +
         protocol::menuBaseEntry(gbk(u8"攻击$U"), "attack $u");
}

// The buttons of the client's command bar.
std::string commandBar() { return protocol::commandBar({"look", "hp", "i", "score", "who", "help"}); }

constexpr const char8_t* kAnnouncements[] = {
    u8"【公告】乌尔马伦欢迎各位英雄，输入 help 可以看到所有的命令。",
    u8"【公告】听说城北的山坡上有山魈出没，天黑以后千万别去那里。",
    u8"【公告】悦来客栈的馒头又香又便宜，饿了不妨去尝一尝。",
};

}  // namespace

// The handshake is built from m_settings because the parameter has already been moved from. This
// relies on m_settings being declared before m_handshake in the class.
Game::Game(GameSettings settings, PlayerStore& store, World& world, Outbox& outbox, Log log)
    : m_settings(std::move(settings)),
      m_store(store),
      m_world(world),
      m_outbox(outbox),
      m_log(std::move(log)),
      m_handshake(m_settings.handshake),
      m_random(std::random_device{}()) {}

void Game::connected(int connection) {
  // A map does not move its elements, so references and pointers to a session, such as those from
  // onlineSession, hold until disconnected erases it.
  Session& session = m_sessions[connection];
  session.connection = connection;
  // The variables are worked out at each call of the lambda, so the player count is the current
  // one. The lambda holds this, so the Game must not be moved while it has sessions.
  session.telnet = TelnetOptions([this] { return statusVariables(); });
  session.login = std::make_unique<LoginFlow>(m_store, m_world, session.echo, m_settings.hashIterations);
  m_outbox.send(connection, session.telnet.offers() + LoginFlow::greeting() + session.telnet.promptMark());
}

TelnetOptions::Variables Game::statusVariables() const {
  return {{"NAME", gbk(u8"乌尔马伦")},
          {"PLAYERS", std::to_string(m_online.size())},
          {"CODEBASE", "demo-world"},
          {"CHARSET", "GBK"},
          {"LANGUAGE", "Chinese"},
          {"ANSI", "1"},
          {"MCCP", "1"}};
}

bool Game::isLoggingIn(int connection) const {
  auto it = m_sessions.find(connection);
  return it != m_sessions.end() && it->second.login;
}

void Game::lineReceived(int connection, std::string_view line) {
  auto it = m_sessions.find(connection);
  if (it == m_sessions.end()) return;
  Session& session = it->second;
  if (session.login) {
    LoginFlow::Result r = session.login->handle(line);
    // Every reply that goes on with the login ends with the next question.
    if (r.outcome == LoginFlow::Outcome::Continue) r.reply += session.telnet.promptMark();
    if (!r.reply.empty()) m_outbox.send(connection, r.reply);
    if (r.outcome == LoginFlow::Outcome::Drop) {
      m_outbox.close(connection);
    } else if (r.outcome == LoginFlow::Outcome::Entered) {
      // Without a login flow, isLoggingIn turns false and the next line from this connection is
      // treated as a command.
      session.login.reset();
      enterWorld(session, r.playerId, r.created);
    }
    return;
  }
  // The client's automatic answers arrive as ordinary lines. They have to be taken out here, or
  // the player would get an unknown-command reply to something never typed.
  if (takeProtocolAnswer(session, line)) return;
  runCommand(session, line);
}

void Game::overlongLine(int connection) {
  auto it = m_sessions.find(connection);
  if (it == m_sessions.end()) return;
  m_outbox.send(connection, gbk(u8"你输入的命令太长了，已经丢弃。") + "\r\n");
}

void Game::negotiation(int connection, unsigned char verb, unsigned char option) {
  auto it = m_sessions.find(connection);
  if (it == m_sessions.end()) return;
  Session& session = it->second;
  // The echo has its own state in the session, shared with the login's password prompts, so DO and
  // DONT for it must not reach the general option code. WILL and WONT for the same option still
  // do.
  if (option == telnet::kOptEcho && (verb == telnet::kDo || verb == telnet::kDont)) {
    if (std::string reply = session.echo.answer(verb == telnet::kDo); !reply.empty()) send(session, reply);
    return;
  }
  carryOut(session, session.telnet.negotiate(verb, option));
}

void Game::subnegotiation(int connection, unsigned char option, std::string_view data) {
  auto it = m_sessions.find(connection);
  if (it == m_sessions.end()) return;
  carryOut(it->second, it->second.telnet.subnegotiate(option, data));
}

// Stop comes before the bytes and Start after them, so the bytes go out uncompressed in both
// cases. A client begins to inflate only after the message that announces compression; starting
// earlier would compress that message too.
void Game::carryOut(Session& session, const TelnetReply& reply) {
  if (!reply.note.empty()) m_log("connection " + std::to_string(session.connection) + ": " + reply.note);
  if (reply.compression == TelnetReply::Compression::Stop) m_outbox.stopCompression(session.connection);
  if (!reply.bytes.empty()) send(session, reply.bytes);
  if (reply.compression == TelnetReply::Compression::Start) m_outbox.startCompression(session.connection);
}

void Game::timePassed(std::int64_t nowMs) {
  // The first call only sets the due times, because the clock may start at any value. The first
  // recovery therefore comes 10 seconds after it and the first announcement after 5 minutes.
  if (!m_clockStarted) {
    m_clockStarted = true;
    m_nextAnnouncementMs = nowMs + kAnnouncementEveryMs;
    m_nextRecoveryMs = nowMs + kRecoveryEveryMs;
    return;
  }
  if (nowMs >= m_nextRecoveryMs) {
    // Counted from now and not from the missed due time, so a late call does not set off a burst:
    // due at 10000 but called at 35000, there is one recovery and the next is due at 45000.
    m_nextRecoveryMs = nowMs + kRecoveryEveryMs;
    recover();
  }
  if (nowMs >= m_nextAnnouncementMs) {
    m_nextAnnouncementMs = nowMs + kAnnouncementEveryMs;
    announce();
  }
}

void Game::announce() {
  if (m_online.empty()) return;
  // The remainder takes the three texts in turn: 0, 1, 2, then 0 again. The counter stands still
  // while nobody is online, so no text is passed over unseen.
  const char8_t* text = kAnnouncements[m_announcements++ % std::size(kAnnouncements)];
  toAll(nullptr, protocol::publicText(gbk(text)));
}

void Game::recover() {
  for (auto& [id, connection] : m_online) {
    auto s = m_sessions.find(connection);
    if (s == m_sessions.end() || !s->second.player) continue;
    Vitals& v = s->second.vitals;
    // Both changes are made before the test. Written inside one condition, || would skip the
    // second whenever the first returned true.
    bool healed = v.change(Vital::QiXue, kRecoveryStep);
    bool rested = v.change(Vital::JingLi, kRecoveryStep);
    if (healed || rested) sendStatus(s->second);
  }
}

void Game::sendPrompt(const Session& session) {
  send(session, views::kPrompt + session.telnet.promptMark());
}

void Game::sendStatus(const Session& session) {
  send(session, protocol::status(views::statusText(session.vitals)));
  if (session.telnet.gmcpOn()) send(session, session.telnet.gmcp("Char.Vitals", views::vitalsJson(session.vitals)));
}

void Game::disconnected(int connection) {
  auto it = m_sessions.find(connection);
  if (it == m_sessions.end()) return;
  // Must come before the erase, since it reads the session. After a quit or a takeover the player
  // is already null and it does nothing, so the others are not told twice.
  leaveWorld(it->second);
  m_sessions.erase(it);
}

bool Game::takeProtocolAnswer(Session& session, std::string_view line) {
  // The first line of the right shape uses up the challenge, whether it is correct or not. A wrong
  // answer is only logged and the player stays in the world; later lines of that shape run as
  // commands.
  if (!session.challenge.empty() && Handshake::looksLikeAnswer(line)) {
    if (!m_handshake.accepts(session.challenge, line))
      m_log("wrong handshake answer from " + session.player->id + ": \"" + std::string(line) +
            "\", expected \"" + m_handshake.expectedAnswer(session.challenge) + "\"");
    session.challenge.clear();
    return true;
  }
  // Taken once for each login, before or after the handshake answer. The same text sent again goes
  // to the commands.
  if (session.versionPending && line == m_settings.handshake.version) {
    session.versionPending = false;
    return true;
  }
  return false;
}

void Game::runCommand(Session& session, std::string_view line) {
  std::string_view text = trimmed(line);
  if (text.empty()) {
    sendPrompt(session);
    return;
  }
  std::size_t space = text.find(' ');
  // Only the command word is put in lower case; the arguments keep their spelling. "Look  Sword"
  // gives the word "look" and the arguments "Sword". Without a space, substr up to npos takes the
  // whole text.
  std::string word = gbktext::toLowerAscii(text.substr(0, space));
  std::string_view args = space == std::string_view::npos ? std::string_view{} : trimmed(text.substr(space));
  CommandContext ctx{*this, session, *session.player, args};
  // Directions are looked up first, so a command with the same word as a direction would never be
  // reached.
  if (const Direction* d = findDirection(word)) {
    movePlayer(ctx, *d);
  } else if (CommandHandler handler = findCommand(word, m_settings.testHooks)) {
    handler(ctx);
  } else {
    send(session, gbk(u8"什么？") + "\r\n");
  }
  // quit has closed the session; everybody else gets the prompt back.
  if (session.player) sendPrompt(session);
}

// Works in a fixed order: an older session of the character is removed, the new state is set, the
// newcomer gets the complete picture, and only then do the others hear of it.
void Game::enterWorld(Session& session, const std::string& playerId, bool created) {
  PlayerRecord* record = m_store.find(playerId);
  if (!record) {
    m_outbox.close(session.connection);
    return;
  }
  // The new connection is not yet in m_online, so an entry found here belongs to an earlier one.
  if (Session* old = onlineSession(playerId); old && old != &session) {
    // The message makes the old client hang up by itself.
    m_outbox.send(old->connection,
                  gbk(u8"有人从别处用你的角色连线进来了。") + "\r\n" + protocol::closeConnection());
    m_outbox.close(old->connection);
    // Done now and not left to the old connection's disconnected call: the old session loses its
    // player at once, so its later end cannot take the character out of the world again.
    leaveWorld(*old);
  }
  // A saved room that the world does not have would leave the player without a room view or exits,
  // so the start room replaces it in the record itself.
  if (!m_world.room(record->room)) record->room = std::string(World::kStartRoom);
  session.player = record;
  session.vitals = Vitals();
  // Both this entry and session.player must be set before the online list is built below, since
  // onlinePlayers needs the two of them to include the newcomer.
  m_online[record->id] = session.connection;
  m_anyoneHasPlayed = true;
  if (created) save();
  m_log("player " + record->id + " entered the world");

  std::string hello = created ? gbk(u8"欢迎你来到乌尔马伦，") + record->name + gbk(u8"！")
                              : gbk(u8"欢迎回来，") + record->name + gbk(u8"！");
  session.challenge = m_handshake.makeChallenge(m_random);
  session.versionPending = true;
  std::string out = hello + "\r\n" + protocol::support() + protocol::connect(session.challenge) +
                    protocol::version();
  // The download address goes first: the icon line makes the client fetch the icon.
  if (!m_settings.iconAddress.empty()) out += protocol::downloadUrl(m_settings.iconAddress);
  out += protocol::icon(record->icon);
  out += menuBaseEntries() + commandBar() + protocol::status(views::statusText(session.vitals));
  std::vector<protocol::ListItem> everyone;
  for (PlayerRecord* p : onlinePlayers()) everyone.push_back(views::entry(*p));
  out += protocol::listClear(ListId::Online) + protocol::listAdd(ListId::Online, everyone);
  out += views::inventoryList(m_world, *record);
  if (created)
    out += protocol::alert(gbk(u8"欢迎来到乌尔马伦！$$输入 help 可以看到所有的命令。"));
  send(session, out);
  // Only the GMCP half of sendStatus is needed, because the status message already went out in the
  // block above.
  if (session.telnet.gmcpOn()) send(session, session.telnet.gmcp("Char.Vitals", views::vitalsJson(session.vitals)));
  Room* room = m_world.room(record->room);
  send(session, roomView(*record) + protocol::backgroundPicture(room ? room->key : std::string()));
  sendPrompt(session);

  protocol::ListItem me = views::entry(*record);
  // The others need just the one entry added. The newcomer is left out here and below, having
  // already received the full lists.
  toRoom(record->room, &session,
         views::displayName(*record) + gbk(u8"连线进入这个世界。") + "\r\n" +
             protocol::listAdd(ListId::Room, {me}));
  toAll(&session, protocol::clientChat("\033[32m" + gbk(u8"【系统】") + views::displayName(*record) +
                                       gbk(u8"连线进入这个世界。") + views::kReset) +
                      protocol::listAdd(ListId::Online, {me}));
  if (created)
    toAll(&session, protocol::publicText(gbk(u8"【新人】") + views::displayName(*record) +
                                         gbk(u8"初到乌尔马伦，请大家多多关照。")));
}

// May be called more than once for a session, as happens when quit is followed by disconnected:
// the cleared player ends the second call at once.
void Game::leaveWorld(Session& session) {
  PlayerRecord* record = session.player;
  if (!record) return;
  session.player = nullptr;
  session.challenge.clear();
  auto it = m_online.find(record->id);
  // The connection is compared so that a session removes only its own entry, never that of another
  // connection which holds the same character.
  if (it != m_online.end() && it->second == session.connection) m_online.erase(it);
  protocol::ListItem me = views::entry(*record);
  toRoom(record->room, &session,
         views::displayName(*record) + gbk(u8"离开了这个世界。") + "\r\n" +
             protocol::listRemove(ListId::Room, me));
  toAll(&session, protocol::clientChat("\033[32m" + gbk(u8"【系统】") + views::displayName(*record) +
                                       gbk(u8"离开了这个世界。") + views::kReset) +
                      protocol::listRemove(ListId::Online, me));
  save();
  m_log("player " + record->id + " left the world");
}

// The farewell and the logout message are queued ahead of the close. The session itself stays in
// the map until disconnected is called; the null player left by leaveWorld keeps runCommand from
// sending another prompt.
void Game::quit(Session& session) {
  send(session, gbk(u8"欢迎下次再来！") + "\r\n" + protocol::logout());
  leaveWorld(session);
  m_outbox.close(session.connection);
}

void Game::send(const Session& session, std::string_view bytes) {
  m_outbox.send(session.connection, bytes);
}

// Goes through m_online and not m_sessions, so connections still at the login receive nothing. A
// null except leaves nobody out.
void Game::toRoom(std::string_view roomKey, const Session* except, std::string_view bytes) {
  for (auto& [id, connection] : m_online) {
    auto s = m_sessions.find(connection);
    if (s != m_sessions.end() && &s->second != except && s->second.player &&
        s->second.player->room == roomKey)
      m_outbox.send(connection, bytes);
  }
}

void Game::toAll(const Session* except, std::string_view bytes) {
  for (auto& [id, connection] : m_online) {
    auto s = m_sessions.find(connection);
    if (s != m_sessions.end() && &s->second != except && s->second.player) m_outbox.send(connection, bytes);
  }
}

Session* Game::onlineSession(std::string_view playerId) {
  auto it = m_online.find(playerId);
  if (it == m_online.end()) return nullptr;
  auto s = m_sessions.find(it->second);
  return s == m_sessions.end() ? nullptr : &s->second;
}

// The exception is found by address, so except must be the record the session points to; a copy of
// it would not be left out.
std::vector<PlayerRecord*> Game::playersInRoom(std::string_view roomKey, const PlayerRecord* except) {
  std::vector<PlayerRecord*> out;
  for (PlayerRecord* p : onlinePlayers())
    if (p != except && p->room == roomKey) out.push_back(p);
  return out;
}

std::vector<PlayerRecord*> Game::onlinePlayers() {
  std::vector<PlayerRecord*> out;
  for (auto& [id, connection] : m_online) {
    auto s = m_sessions.find(connection);
    if (s != m_sessions.end() && s->second.player) out.push_back(s->second.player);
  }
  return out;
}

// Builds the readable text and the client's room list side by side, in the same order: the room's
// own characters, other players, then items. An id the world does not know is left out of both,
// and the viewer is not shown.
std::string Game::roomView(const PlayerRecord& viewer) {
  Room* room = m_world.room(viewer.room);
  if (!room) return {};
  std::vector<std::string> words;
  for (const auto& e : room->exits) words.push_back(e.word);
  // The exits message and the coloured title travel together: the client takes
  // the text between the first bright and the first reset sequence next to an
  // exits message as the name of the place.
  std::string out = protocol::exits(words) + "\033[1;36m" + room->name + views::kReset + "\r\n";
  out += room->description;
  if (words.empty()) {
    out += gbk(u8"    这里没有任何明显的出路。") + "\r\n";
  } else {
    std::string list;
    for (const auto& w : words) list += (list.empty() ? "" : gbk(u8"、")) + w;
    out += gbk(u8"    这里明显的出口是 ") + "\033[33m" + list + views::kReset + gbk(u8"。") + "\r\n";
  }
  std::vector<protocol::ListItem> entries;
  for (const auto& id : room->npcs)
    if (const Npc* npc = m_world.npc(id)) {
      out += "  " + views::displayName(*npc) + "\r\n";
      entries.push_back(views::entry(*npc));
    }
  for (PlayerRecord* p : playersInRoom(viewer.room, &viewer)) {
    out += "  " + views::displayName(*p) + "\r\n";
    entries.push_back(views::entry(*p));
  }
  for (const auto& id : room->items)
    if (const ItemKind* kind = m_world.itemKind(id)) {
      out += "  " + views::displayName(*kind) + "\r\n";
      entries.push_back(views::entry(*kind));
    }
  // The list is cleared even when nothing is here, or the entries of the previous room would stay
  // on the client's screen.
  return out + protocol::listClear(ListId::Room) + protocol::listAdd(ListId::Room, entries);
}

void Game::save() {
  if (!m_store.save()) m_log("could not write " + m_store.filePath().string());
}

}  // namespace velko::demo
