// Looking around, walking, and moving things between the floor, the player
// and other people. Every change also updates the client's room and
// inventory lists.

#include "commands.h"
#include "common/text_codec.h"
#include "views.h"

namespace velko::demo {

namespace {

using protocol::ListId;

// Checked with >= before each push in cmdGet and cmdGive: a player with 19 things can take one
// more, one with 20 is refused.
constexpr std::size_t kMaxCarried = 20;
// Only cmdDrop adds to a floor here, and it checks this before it takes the thing from the player.
constexpr std::size_t kMaxOnFloor = 30;

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

void lookAtPlayer(CommandContext& ctx, const PlayerRecord& other) {
  std::string out = protocol::icon(other.icon);
  out += line(gbk(u8"这是") + views::displayName(other) + gbk(u8"，一位") + views::genderWord(other) +
              gbk(u8"玩家。"));
  // Ids the world has no kind for are skipped, so a player who carries nothing but such ids is
  // shown as carrying nothing.
  std::string carried;
  for (const auto& id : other.inventory)
    if (const ItemKind* kind = ctx.game.world().itemKind(id))
      carried += (carried.empty() ? "" : gbk(u8"、")) + kind->name;
  if (carried.empty())
    out += line(views::pronoun(other) + gbk(u8"身上什么也没带。"));
  else
    out += line(views::pronoun(other) + gbk(u8"身上带着：") + carried + gbk(u8"。"));
  ctx.game.send(ctx.session, out);
}

}  // namespace

// Residents are listed in the order of the room's table, so, as with things,
// "kid 2" is the second from the end.
const Npc* findNpcHere(CommandContext& ctx, const TargetName& target) {
  Room* room = ctx.game.world().room(ctx.player.room);
  if (!room) return nullptr;
  // Counts matches only, since && reaches ++seen after the name has matched. With kid, guard, kid
  // in the table, "kid 2" counts the last as 1, passes the guard and returns the first.
  int seen = 0;
  for (auto it = room->npcs.rbegin(); it != room->npcs.rend(); ++it)
    if (const Npc* npc = ctx.game.world().npc(*it);
        npc && target.names(npc->id, npc->name) && ++seen == target.ordinal)
      return npc;
  return nullptr;
}

// A player's id is unique, so only the first of a name is anybody.
PlayerRecord* findPlayerHere(CommandContext& ctx, const TargetName& target, bool includeSelf) {
  if (target.ordinal != 1) return nullptr;
  for (PlayerRecord* other : ctx.game.playersInRoom(ctx.player.room, includeSelf ? nullptr : &ctx.player))
    if (target.names(other->id, other->name)) return other;
  return nullptr;
}

// Tries residents, then players, then the floor, then the player's own things, and the first match
// wins; a thing that shares a resident's name is not reached while the resident matches.
void cmdLook(CommandContext& ctx) {
  Game& game = ctx.game;
  if (ctx.args.empty()) {
    game.send(ctx.session, game.roomView(ctx.player));
    return;
  }
  Room* room = game.world().room(ctx.player.room);
  TargetName target = parseTarget(ctx.args);
  if (const Npc* npc = findNpcHere(ctx, target)) {
    game.send(ctx.session, line(npc->description));
    return;
  }
  // Self is included, so players can look at themselves.
  if (PlayerRecord* other = findPlayerHere(ctx, target, true)) {
    lookAtPlayer(ctx, *other);
    return;
  }
  int here = findThing(game.world(), room->items, target);
  int carried = findThing(game.world(), ctx.player.inventory, target);
  // Points into the floor or inventory list, so it holds only while neither list changes.
  const std::string* kindId = here >= 0 ? &room->items[static_cast<std::size_t>(here)]
                              : carried >= 0 ? &ctx.player.inventory[static_cast<std::size_t>(carried)]
                                             : nullptr;
  if (const ItemKind* kind = kindId ? game.world().itemKind(*kindId) : nullptr)
    game.send(ctx.session, line(kind->description));
  else
    game.send(ctx.session, line(gbk(u8"你要看什么？")));
}

// Nothing changes until the exit is known to lead to an existing room; a missing room, a missing
// exit and an exit to an unknown room all get the same reply.
void movePlayer(CommandContext& ctx, const Direction& direction) {
  Game& game = ctx.game;
  Room* room = game.world().room(ctx.player.room);
  std::optional<std::string> target = room ? game.world().exitTarget(*room, direction.longWord)
                                           : std::nullopt;
  if (!target || !game.world().room(*target)) {
    game.send(ctx.session, line(gbk(u8"这个方向没有出路。")));
    return;
  }
  // One entry serves the removal in the old room and the addition in the new one, so both name the
  // same thing to the clients.
  protocol::ListItem me = views::entry(ctx.player);
  std::string name = views::displayName(ctx.player);
  // Must come before the room changes, as ctx.player.room picks who hears it: the old room sees
  // the departure, the new one the arrival.
  game.toRoom(ctx.player.room, &ctx.session,
              line(name + gbk(u8"往") + direction.chinese + gbk(u8"离开了。")) +
                  protocol::listRemove(ListId::Room, me));
  ctx.player.room = *target;
  game.toRoom(ctx.player.room, &ctx.session,
              line(name + gbk(u8"走了过来。")) + protocol::listAdd(ListId::Room, {me}));
  // Built after the move, so the view and the picture are of the new room.
  game.send(ctx.session, game.roomView(ctx.player) + protocol::backgroundPicture(ctx.player.room));
}

void cmdGet(CommandContext& ctx) {
  Game& game = ctx.game;
  Room* room = game.world().room(ctx.player.room);
  TargetName target = parseTarget(ctx.args);
  int index = findThing(game.world(), room->items, target);
  const ItemKind* kind = index >= 0 ? game.world().itemKind(room->items[static_cast<std::size_t>(index)]) : nullptr;
  if (!kind) {
    // Runs only when no thing matched, to choose between the two refusals.
    bool person = findNpcHere(ctx, target) || findPlayerHere(ctx, target, true);
    game.send(ctx.session, line(person ? gbk(u8"人是不能拿起来的。") : gbk(u8"这里没有这样东西。")));
    return;
  }
  if (ctx.player.inventory.size() >= kMaxCarried) {
    game.send(ctx.session, line(gbk(u8"你身上的东西太多了，拿不动了。")));
    return;
  }
  // The index is still good because nothing has touched the floor list since findThing. The kind
  // comes from the world's lookup, not from this list, and is used after the erase.
  room->items.erase(room->items.begin() + index);
  ctx.player.inventory.push_back(kind->id);
  game.send(ctx.session, line(gbk(u8"你捡起了") + kind->name + gbk(u8"。")) +
                             protocol::listRemove(ListId::Room, views::entry(*kind)) +
                             protocol::listAdd(ListId::Inventory, {views::entry(*kind)}));
  game.toRoom(ctx.player.room, &ctx.session,
              line(views::displayName(ctx.player) + gbk(u8"捡起了") + kind->name + gbk(u8"。")) +
                  protocol::listRemove(ListId::Room, views::entry(*kind)));
  game.save();
}

void cmdDrop(CommandContext& ctx) {
  Game& game = ctx.game;
  Room* room = game.world().room(ctx.player.room);
  int index = findThing(game.world(), ctx.player.inventory, parseTarget(ctx.args));
  const ItemKind* kind =
      index >= 0 ? game.world().itemKind(ctx.player.inventory[static_cast<std::size_t>(index)]) : nullptr;
  if (!kind) {
    game.send(ctx.session, line(gbk(u8"你身上没有这样东西。")));
    return;
  }
  // Tested before the erase, so a refused drop leaves the thing with the player.
  if (room->items.size() >= kMaxOnFloor) {
    game.send(ctx.session, line(gbk(u8"这里的东西已经太多了，放不下了。")));
    return;
  }
  ctx.player.inventory.erase(ctx.player.inventory.begin() + index);
  room->items.push_back(kind->id);
  game.send(ctx.session, line(gbk(u8"你丢下了") + kind->name + gbk(u8"。")) +
                             protocol::listRemove(ListId::Inventory, views::entry(*kind)) +
                             protocol::listAdd(ListId::Room, {views::entry(*kind)}));
  game.toRoom(ctx.player.room, &ctx.session,
              line(views::displayName(ctx.player) + gbk(u8"丢下了") + kind->name + gbk(u8"。")) +
                  protocol::listAdd(ListId::Room, {views::entry(*kind)}));
  game.save();
}

void cmdGive(CommandContext& ctx) {
  Game& game = ctx.game;
  std::string_view args = ctx.args;
  // The last " to " splits the line, so "key to room to bob" gives the thing "key to room" and the
  // person "bob".
  std::size_t to = args.rfind(" to ");
  if (to == std::string_view::npos) {
    game.send(ctx.session, line(gbk(u8"格式：give <物品> to <某人>")));
    return;
  }
  int index = findThing(game.world(), ctx.player.inventory, parseTarget(args.substr(0, to)));
  const ItemKind* kind =
      index >= 0 ? game.world().itemKind(ctx.player.inventory[static_cast<std::size_t>(index)]) : nullptr;
  if (!kind) {
    game.send(ctx.session, line(gbk(u8"你身上没有这样东西。")));
    return;
  }
  // Skips the four characters of " to ": in "apple to bob" the match is at 5 and the name starts
  // at 9.
  TargetName whom = parseTarget(args.substr(to + 4));
  protocol::ListItem thing = views::entry(*kind);
  // The search below leaves the giver out, so without this test the giver's own name would end as
  // nobody here, or as a resident of that name.
  if (whom.names(ctx.player.id, ctx.player.name)) {
    game.send(ctx.session, line(gbk(u8"你不能把东西给自己。")));
    return;
  }
  // Players are tried before residents, the other way round from cmdLook.
  if (PlayerRecord* other = findPlayerHere(ctx, whom, false)) {
    if (other->inventory.size() >= kMaxCarried) {
      game.send(ctx.session, line(views::displayName(*other) + gbk(u8"身上的东西太多了。")));
      return;
    }
    ctx.player.inventory.erase(ctx.player.inventory.begin() + index);
    other->inventory.push_back(kind->id);
    game.send(ctx.session, line(gbk(u8"你把") + kind->name + gbk(u8"给了") + views::displayName(*other) +
                                gbk(u8"。")) +
                               protocol::listRemove(ListId::Inventory, thing));
    std::string given = views::displayName(ctx.player) + gbk(u8"给了你") + kind->name + gbk(u8"。");
    // The thing has already changed hands; a receiver without a session only misses the messages.
    if (Session* theirs = game.onlineSession(other->id))
      game.send(*theirs, line(given) + protocol::listAdd(ListId::Inventory, {thing}) + protocol::alert(given));
    game.save();
    return;
  }
  if (const Npc* npc = findNpcHere(ctx, whom)) {
    // Nothing is added to the resident: the thing leaves the inventory and goes nowhere else.
    ctx.player.inventory.erase(ctx.player.inventory.begin() + index);
    game.send(ctx.session, line(gbk(u8"你把") + kind->name + gbk(u8"给了") + npc->name + gbk(u8"。")) +
                               line(npc->name + gbk(u8"接过") + kind->name + gbk(u8"，高兴地笑了。")) +
                               protocol::listRemove(ListId::Inventory, thing));
    game.save();
    return;
  }
  game.send(ctx.session, line(gbk(u8"这里没有这个人。")));
}

void cmdInventory(CommandContext& ctx) {
  Game& game = ctx.game;
  std::string out;
  if (ctx.player.inventory.empty()) {
    out = line(gbk(u8"你身上什么也没有。"));
  } else {
    out = line(gbk(u8"你身上带着："));
    // Newest first, since get and give append at the end; ids without a kind are left out.
    for (auto it = ctx.player.inventory.rbegin(); it != ctx.player.inventory.rend(); ++it)
      if (const ItemKind* kind = game.world().itemKind(*it)) out += "  " + line(views::displayName(*kind));
  }
  game.send(ctx.session, out + views::inventoryList(game.world(), ctx.player));
}

}  // namespace velko::demo
