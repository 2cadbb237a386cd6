// Commands that the client sends by itself: the menu request of its status
// panel, instant messages, profiles; and the test hooks.

#include <charconv>
#include <cstdio>

#include "commands.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "escapes.h"
#include "profile_text.h"
#include "views.h"

namespace velko::demo {

namespace {

constexpr std::size_t kMaxTalk = 1000;
constexpr std::size_t kMaxMail = 60;
// Applied before cmdProfile drops an unfinished last pair, so the stored profile may be shorter
// than this.
constexpr std::size_t kMaxProfile = 2000;

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

// The whole text must be one number: "12" gives 12, while "12x", " 12", an empty text and a value
// too large for int all give the fallback.
int toInt(std::string_view text, int fallback) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return (ec == std::errc() && end == text.data() + text.size()) ? n : fallback;
}

// Builds the complete menu first and hands it over in a single send. The numbers in base pick from
// the entries the client got at login; items add entries for this target, in the order given.
void sendMenu(CommandContext& ctx, const std::string& name, const std::string& id,
              const std::vector<int>& base,
              const std::vector<std::pair<std::string, std::string>>& items) {
  std::string out = protocol::menuBegin(name, id) + protocol::menuBase(base);
  for (const auto& [text, command] : items) out += protocol::menuItem(text, command);
  ctx.game.send(ctx.session, out + protocol::menuEnd());
}

}  // namespace

// "actionavailable <id>[ <n>],<list>": the player right-clicked an entry of the
// room list (0) or the inventory list (1); the answer is a menu for it. The
// base entries sent at login: 1 look, 2 get, 3 drop, 4 attack.
void cmdActionAvailable(CommandContext& ctx) {
  Game& game = ctx.game;
  std::string_view args = ctx.args;
  // The last comma splits off the list number, so "sword 2,1" asks for "sword 2" in list 1.
  // Without a comma the whole text is the target and the list is 0. An unreadable number becomes
  // -1, which matches neither branch and ends in the refusal at the bottom.
  std::size_t comma = args.rfind(',');
  int list = comma == std::string_view::npos ? 0 : toInt(args.substr(comma + 1), -1);
  TargetName target = parseTarget(args.substr(0, comma));
  // The ordinal is added only above 1: the first sword keeps the id "sword", the second gets
  // "sword 2".
  std::string menuId = target.id + (target.ordinal > 1 ? " " + std::to_string(target.ordinal) : "");
  Room* room = game.world().room(ctx.player.room);
  if (list == 1) {
    int index = findThing(game.world(), ctx.player.inventory, target);
    // A negative index means the thing was not found; it is tested before the cast, which would
    // turn it into a huge subscript.
    if (const ItemKind* kind =
            index >= 0 ? game.world().itemKind(ctx.player.inventory[static_cast<std::size_t>(index)]) : nullptr) {
      // $U and $u go out as they stand; nothing here replaces them with the target's name or id.
      std::vector<std::pair<std::string, std::string>> items;
      if (kind->food > 0) items.push_back({gbk(u8"吃$U"), "eat $u"});
      if (kind->water > 0) items.push_back({gbk(u8"喝$U"), "drink $u"});
      for (const auto& id : room->npcs)
        if (const Npc* npc = game.world().npc(id))
          items.push_back({gbk(u8"把$U交给") + npc->name, "give $u to " + npc->id});
      for (PlayerRecord* other : game.playersInRoom(ctx.player.room, &ctx.player))
        items.push_back({gbk(u8"把$U交给") + other->name, "give $u to " + other->id});
      sendMenu(ctx, kind->name, menuId, {1, 3}, items);
      return;
    }
  } else if (list == 0) {
    // Residents are tried first, then players, then things on the floor, so a name that fits
    // several gets the menu of the first.
    if (const Npc* npc = findNpcHere(ctx, target)) {
      sendMenu(ctx, npc->name, menuId, {1, 4}, {{gbk(u8"和$U打招呼"), gbk(u8"say 你好！")}});
      return;
    }
    // The player's own entry counts too. The base is look alone, without attack, in line with
    // cmdAttack, which refuses to fight players.
    if (PlayerRecord* other = findPlayerHere(ctx, target, true)) {
      sendMenu(ctx, other->name, menuId, {1},
               {{gbk(u8"$U的档案"), "finger $u"}, {gbk(u8"$U的个人资料"), "qqinfo $u"}});
      return;
    }
    int index = findThing(game.world(), room->items, target);
    if (const ItemKind* kind = index >= 0 ? game.world().itemKind(room->items[static_cast<std::size_t>(index)]) : nullptr) {
      sendMenu(ctx, kind->name, menuId, {1, 2}, {});
      return;
    }
  }
  game.send(ctx.session, line(gbk(u8"这里没有这样东西。")));
}

// "ctell <id> emote=..;mail=..;sex=..;talk=..;": an instant message, handed on
// to the addressee as a chat record that names the sender.
void cmdClientTell(CommandContext& ctx) {
  Game& game = ctx.game;
  std::string_view args = ctx.args;
  std::size_t space = args.find(' ');
  std::string whom = gbktext::toLowerAscii(args.substr(0, space));
  std::string_view record = space == std::string_view::npos ? std::string_view{} : args.substr(space + 1);
  Session* other = whom.empty() ? nullptr : game.onlineSession(whom);
  // An empty id skips the lookup, and a session that has no player attached counts as offline.
  if (!other || !other->player) {
    game.send(ctx.session, line(gbk(u8"对方现在不在线上，消息没有送出去。")));
    return;
  }
  // The length is cut before pairSafe runs, and the emptiness test sees the final text, so a
  // missing talk value is refused as well.
  std::string talk = pairSafe(gbktext::truncate(profileValue(record, "talk"), kMaxTalk));
  if (talk.empty()) {
    game.send(ctx.session, line(gbk(u8"不可以发送空信息。")));
    return;
  }
  // Valid emotes are 0 to 16: 16 is kept, while 17, -1 or an unreadable value becomes 0.
  int emote = toInt(profileValue(record, "emote"), 0);
  if (emote < 0 || emote > 16) emote = 0;
  // Pads to at least five digits, so icon 42 is sent as 00042; 16 bytes hold even the longest int
  // with its sign.
  char icon[16];
  std::snprintf(icon, sizeof icon, "%05d", ctx.player.icon);
  // Name, ID, sex and icon come from the sender's own player record; a sex value in the request is
  // ignored. Only mail, talk and emote are taken from what the client sent.
  std::string out = "name=" + ctx.player.name + ";ID=" + ctx.player.id + ";mail=" +
                    pairSafe(gbktext::truncate(profileValue(record, "mail"), kMaxMail)) + ";sex=" +
                    (ctx.player.gender == 'f' ? gbk(u8"女") : gbk(u8"男")) + ";talk=" + talk +
                    ";emote=" + std::to_string(emote) + ";icon=" + icon + ";";
  game.send(*other, protocol::chatRecord(out));
  game.send(ctx.session, line(gbk(u8"你的消息已经送给") + views::displayName(*other->player) + gbk(u8"。")));
}

// "qqinfo" (own profile), "qqinfo set <profile>" (store it), "qqinfo <id>".
void cmdProfile(CommandContext& ctx) {
  Game& game = ctx.game;
  std::string_view args = ctx.args;
  if (args.empty()) {
    const PlayerRecord& me = ctx.player;
    // An empty stored profile is shown as a default made from icon and gender, without being
    // saved.
    game.send(ctx.session, protocol::profile(true, me.profile.empty() ? defaultProfile(me.icon, me.gender)
                                                                      : me.profile));
    return;
  }
  // Only "set" alone or followed by a space stores a profile; "settler" is looked up as a player
  // id.
  if (args == "set" || args.substr(0, 4) == "set ") {
    std::string text = gbktext::truncate(args.size() > 4 ? args.substr(4) : std::string_view{}, kMaxProfile);
    // Keep whole pairs only: a cut value would read as another value.
    std::size_t lastPair = gbktext::rfind(text, ";");
    // "a=1;b=2" is cut to "a=1;". Text without any ";" becomes empty and is refused below, leaving
    // the old profile in place.
    text.resize(lastPair == std::string::npos ? 0 : lastPair + 1);
    if (text.empty()) {
      game.send(ctx.session, line(gbk(u8"个人资料不能是空的。")));
      return;
    }
    ctx.player.profile = text;
    game.save();
    game.send(ctx.session, line(gbk(u8"你的个人资料已经保存。")));
    return;
  }
  // Searches the player store, not the online sessions, so the player asked about needs no
  // session.
  PlayerRecord* other = game.store().find(gbktext::toLowerAscii(args));
  if (!other) {
    game.send(ctx.session, line(gbk(u8"没有这个玩家。")));
    return;
  }
  // The flag is false even when players ask for their own id; only a bare "qqinfo" sends true.
  game.send(ctx.session, protocol::profile(false, other->profile.empty()
                                                      ? defaultProfile(other->icon, other->gender)
                                                      : other->profile));
}

// Test hook: "#inject <bytes>" sends the bytes (backslash escapes decoded) to
// the player who typed it.
void cmdInject(CommandContext& ctx) { ctx.game.send(ctx.session, decodeEscapes(ctx.args)); }

// Test hook: "#inject-to <id> <bytes>" sends them to another player.
void cmdInjectTo(CommandContext& ctx) {
  // The id is looked up as typed, without the lower-casing that cmdClientTell does.
  std::string_view args = ctx.args;
  std::size_t space = args.find(' ');
  Session* other = ctx.game.onlineSession(args.substr(0, space));
  // Without a space there are no bytes to send. This test must come before the last line, where
  // npos + 1 would wrap to 0 and send the id itself.
  if (!other || space == std::string_view::npos) {
    ctx.game.send(ctx.session, line("#inject-to: no such player"));
    return;
  }
  ctx.game.send(*other, decodeEscapes(args.substr(space + 1)));
}

}  // namespace velko::demo
