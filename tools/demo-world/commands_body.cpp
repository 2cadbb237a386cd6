// The body: how the player stands (hp), fighting the people of the town, and
// eating and drinking what they carry. Every change of a value is followed by
// the status message.

#include "commands.h"
#include "common/text_codec.h"
#include "views.h"

namespace velko::demo {

namespace {

using protocol::ListId;

constexpr int kCounterBlow = 15;  // 气血 the attacked resident takes off
constexpr int kEffort = 5;        // 精力 every attack costs

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

// Eats or drinks a carried thing: what it adds is read by `amount` (food or water).
void consume(CommandContext& ctx, Vital vital, int ItemKind::*amount, const char8_t* verb,
             const char8_t* refusal, const char8_t* sated) {
  Game& game = ctx.game;
  int index = findThing(game.world(), ctx.player.inventory, parseTarget(ctx.args));
  const ItemKind* kind =
      index >= 0 ? game.world().itemKind(ctx.player.inventory[static_cast<std::size_t>(index)]) : nullptr;
  if (!kind) {
    game.send(ctx.session, line(gbk(u8"你身上没有这样东西。")));
    return;
  }
  if (kind->*amount <= 0) {
    game.send(ctx.session, line(gbk(refusal)));
    return;
  }
  if (ctx.session.vitals.full(vital)) {
    game.send(ctx.session, line(gbk(sated)));
    return;
  }
  ctx.session.vitals.change(vital, kind->*amount);
  ctx.player.inventory.erase(ctx.player.inventory.begin() + index);
  game.send(ctx.session, line(gbk(u8"你") + gbk(verb) + kind->name + gbk(u8"。")) +
                             protocol::listRemove(ListId::Inventory, views::entry(*kind)));
  game.sendStatus(ctx.session);
  game.toRoom(ctx.player.room, &ctx.session,
              line(views::displayName(ctx.player) + gbk(verb) + kind->name + gbk(u8"。")));
  game.save();
}

}  // namespace

void cmdHp(CommandContext& ctx) {
  ctx.game.send(ctx.session, views::hpLines(ctx.session.vitals));
  ctx.game.sendStatus(ctx.session);
}

// "attack <resident>": the resident hits back, which costs 气血; time heals it.
void cmdAttack(CommandContext& ctx) {
  Game& game = ctx.game;
  if (ctx.args.empty()) {
    game.send(ctx.session, line(gbk(u8"你想攻击谁？")));
    return;
  }
  TargetName target = parseTarget(ctx.args);
  if (findPlayerHere(ctx, target, true)) {
    game.send(ctx.session, line(gbk(u8"乌尔马伦城里不许玩家互相厮杀。")));
    return;
  }
  const Npc* npc = findNpcHere(ctx, target);
  if (!npc) {
    game.send(ctx.session, line(gbk(u8"这里没有这个人。")));
    return;
  }
  Vitals& vitals = ctx.session.vitals;
  if (vitals[Vital::QiXue].current <= kCounterBlow) {
    game.send(ctx.session, line(gbk(u8"你伤得太重了，还是先歇一歇吧。")));
    return;
  }
  vitals.change(Vital::JingLi, -kEffort);
  vitals.change(Vital::QiXue, -kCounterBlow);
  std::string out = line("\033[31m" + gbk(u8"你对着") + npc->name + gbk(u8"发起了攻击！") + views::kReset) +
                    line(npc->fightsBack);
  if (vitals[Vital::QiXue].current * 4 <= vitals[Vital::QiXue].maximum)
    out += protocol::alert(gbk(u8"你受了重伤！$$赶快找个地方歇一歇吧。"));
  game.send(ctx.session, out);
  game.sendStatus(ctx.session);
  game.toRoom(ctx.player.room, &ctx.session,
              line("\033[31m" + views::displayName(ctx.player) + gbk(u8"对着") + npc->name +
                   gbk(u8"发起了攻击！") + views::kReset));
}

void cmdEat(CommandContext& ctx) {
  consume(ctx, Vital::Food, &ItemKind::food, u8"吃下了", u8"这样东西不能吃。",
          u8"你已经吃得太饱了，再也吃不下了。");
}

void cmdDrink(CommandContext& ctx) {
  consume(ctx, Vital::Water, &ItemKind::water, u8"喝光了", u8"这样东西不能喝。",
          u8"你已经喝得太饱了，一滴也喝不下了。");
}

}  // namespace velko::demo
