// Talking: to the room, to one player, on the public channel; and finding out
// who is around.

#include "commands.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "views.h"

namespace velko::demo {

namespace {

using protocol::ListId;

constexpr std::size_t kMaxSaid = 400;

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

// Cuts only the player's own words; the name, the colour codes and kReset are added afterwards, so
// a long message cannot lose its reset.
std::string bounded(std::string_view text) { return gbktext::truncate(text, kMaxSaid); }

// Serves who and a bare finger. The printed lines and the client's online list come from the same
// pass over the players, so they agree.
std::string whoText(Game& game) {
  std::vector<PlayerRecord*> players = game.onlinePlayers();
  std::string out = line(gbk(u8"目前共有 ") + std::to_string(players.size()) + gbk(u8" 位玩家在线上："));
  std::vector<protocol::ListItem> entries;
  for (PlayerRecord* p : players) {
    Room* room = game.world().room(p->room);
    out += "  " + line(views::displayName(*p) + "  " + (room ? room->name : std::string()));
    entries.push_back(views::entry(*p));
  }
  // Clears first, so that players who left go from the list and those who stay are not added
  // twice.
  return out + protocol::listClear(ListId::Online) + protocol::listAdd(ListId::Online, entries);
}

}  // namespace

void cmdSay(CommandContext& ctx) {
  if (ctx.args.empty()) {
    ctx.game.send(ctx.session, line(gbk(u8"你想说什么？")));
    return;
  }
  // Cut once, so the speaker sees just what the room hears.
  std::string said = bounded(ctx.args);
  ctx.game.send(ctx.session, line("\033[36m" + gbk(u8"你说道：") + said + views::kReset));
  ctx.game.toRoom(ctx.player.room, &ctx.session,
                  line("\033[36m" + views::displayName(ctx.player) + gbk(u8"说道：") + said + views::kReset));
}

void cmdTell(CommandContext& ctx) {
  std::string_view args = ctx.args;
  // "Bob hi there" splits at 3 into "bob" and "hi there". With no space npos takes the whole text
  // as the name, and the message must be set empty by hand: npos + 1 wraps to 0 and would make the
  // name the message.
  std::size_t space = args.find(' ');
  std::string whom = gbktext::toLowerAscii(args.substr(0, space));
  std::string_view said = space == std::string_view::npos ? std::string_view{} : args.substr(space + 1);
  Session* other = whom.empty() ? nullptr : ctx.game.onlineSession(whom);
  // A session that has no player counts as not online.
  if (!other || !other->player) {
    ctx.game.send(ctx.session, line(gbk(u8"没有这个人，或者他现在不在线上。")));
    return;
  }
  // Asked only after the person is found, since the question names them.
  if (said.empty()) {
    ctx.game.send(ctx.session, line(gbk(u8"你想告诉") + views::displayName(*other->player) + gbk(u8"什么？")));
    return;
  }
  std::string text = bounded(said);
  ctx.game.send(*other, line("\033[35m" + views::displayName(ctx.player) + gbk(u8"告诉你：") + text +
                             views::kReset));
  ctx.game.send(ctx.session, line("\033[35m" + gbk(u8"你告诉") + views::displayName(*other->player) +
                                  gbk(u8"：") + text + views::kReset));
}

void cmdChat(CommandContext& ctx) {
  if (ctx.args.empty()) {
    ctx.game.send(ctx.session, line(gbk(u8"你想在闲聊频道说什么？")));
    return;
  }
  // The public channel goes out as a public-text message only: the client puts
  // it in its public window (and in the terminal when the player asked so).
  ctx.game.toAll(nullptr, protocol::publicText(gbk(u8"【闲聊】") + views::displayName(ctx.player) +
                                               gbk(u8"：") + bounded(ctx.args)));
}

void cmdWho(CommandContext& ctx) { ctx.game.send(ctx.session, whoText(ctx.game)); }

void cmdFinger(CommandContext& ctx) {
  Game& game = ctx.game;
  if (ctx.args.empty()) {
    game.send(ctx.session, whoText(game));
    return;
  }
  std::string id = gbktext::toLowerAscii(ctx.args);
  // Looked up in the store, not among the sessions, so a player who is offline can be found too;
  // the session lookup only decides the status row.
  PlayerRecord* other = game.store().find(id);
  if (!other) {
    game.send(ctx.session, line(gbk(u8"没有这个玩家。")));
    return;
  }
  bool online = game.onlineSession(id) != nullptr;
  std::string out = protocol::icon(other->icon);
  out += line("\033[33m" + gbk(u8"【") + views::displayName(*other) + gbk(u8"】") + views::kReset);
  out += line(gbk(u8"  性别：") + views::genderWord(*other));
  out += line(gbk(u8"  头像：") + std::to_string(other->icon) + gbk(u8" 号"));
  out += line(gbk(u8"  状态：") + (online ? gbk(u8"在线上") : gbk(u8"不在线上")));
  game.send(ctx.session, out);
}

}  // namespace velko::demo
