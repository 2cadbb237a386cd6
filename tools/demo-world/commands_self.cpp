// What the player asks about themselves, and leaving.

#include <charconv>

#include "commands.h"
#include "common/text_codec.h"
#include "views.h"

namespace velko::demo {

namespace {

using protocol::ListId;

// Highest icon accepted; the reply in cmdIcon spells out 2159 by hand, so the two have to change
// together.
constexpr int kMaxIcon = 2159;

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

}  // namespace

void cmdScore(CommandContext& ctx) {
  Room* room = ctx.game.world().room(ctx.player.room);
  std::string out = line("\033[33m" + gbk(u8"【 个人档案 】") + views::kReset);
  out += line(gbk(u8"  姓名：") + views::displayName(ctx.player));
  out += line(gbk(u8"  性别：") + views::genderWord(ctx.player));
  out += line(gbk(u8"  头像：") + std::to_string(ctx.player.icon) + gbk(u8" 号"));
  // A room the world does not know leaves the place blank instead of stopping the record.
  out += line(gbk(u8"  所在：") + (room ? room->name : std::string()));
  // Counts every id carried, including those without a kind, which the inventory text leaves out.
  out += line(gbk(u8"  物品：") + std::to_string(ctx.player.inventory.size()) + gbk(u8" 件"));
  ctx.game.send(ctx.session, out + protocol::status(views::statusText(ctx.session.vitals)));
}

// Fixed text: the same levels are shown to each player, and nothing is read from the record.
void cmdSkills(CommandContext& ctx) {
  std::string out = line(gbk(u8"你目前所学过的技能："));
  out += line(gbk(u8"  基本拳脚 (unarmed)    - 初学乍练    10/    0"));
  out += line(gbk(u8"  基本轻功 (dodge)      - 初学乍练    10/    0"));
  out += line(gbk(u8"  读书写字 (literate)   - 粗通皮毛     5/    0"));
  ctx.game.send(ctx.session, out);
}

void cmdHelp(CommandContext& ctx) {
  std::string out = line("\033[33m" + gbk(u8"乌尔马伦的命令：") + views::kReset);
  // Written by hand, not built from a command table, so a new command is listed only once it gets
  // a row here.
  for (const char8_t* text : {
           u8"  look/l [某物]          看看四周或者某样东西、某个人",
           u8"  n s e w ne nw se sw u d enter out   走动（也可以用 north、south 等）",
           u8"  get/drop <物品>        捡起、丢下东西",
           u8"  give <物品> to <某人>  把东西给别人",
           u8"  i/inventory            看看身上带着什么",
           u8"  hp / score / skills    状态、档案、技能",
           u8"  attack/kill <某人>     攻击城里的某个人",
           u8"  eat/drink <物品>       吃东西、喝水",
           u8"  say <话>               对这里的人说话",
           u8"  tell <某人> <话>       对某个玩家说悄悄话",
           u8"  chat <话>              在闲聊频道上说话",
           u8"  who / finger [某人]    在线的玩家、某个玩家的资料",
           u8"  icon <号码>            换一个头像",
           u8"  quit                   离开这个世界",
       })
    out += line(gbk(text));
  ctx.game.send(ctx.session, out);
}

void cmdQuit(CommandContext& ctx) { ctx.game.quit(ctx.session); }

void cmdIcon(CommandContext& ctx) {
  int n = -1;
  // from_chars takes a leading number, so the end has to be checked too: "12a" yields 12 but stops
  // at the a and is refused. Empty text and numbers too large for int set ec, and "-5" parses but
  // fails n < 0.
  auto [end, ec] = std::from_chars(ctx.args.data(), ctx.args.data() + ctx.args.size(), n);
  if (ec != std::errc() || end != ctx.args.data() + ctx.args.size() || n < 0 || n > kMaxIcon) {
    ctx.game.send(ctx.session, line(gbk(u8"头像的号码是 0 到 2159。")));
    return;
  }
  // Taken before the icon changes, because the lists have to drop the old entry and then gain the
  // new one.
  protocol::ListItem before = views::entry(ctx.player);
  ctx.player.icon = n;
  protocol::ListItem after = views::entry(ctx.player);
  ctx.game.send(ctx.session, line(gbk(u8"你的头像换成了 ") + std::to_string(n) + gbk(u8" 号。")) +
                                 protocol::icon(n));
  ctx.game.toRoom(ctx.player.room, &ctx.session,
                  protocol::listRemove(ListId::Room, before) + protocol::listAdd(ListId::Room, {after}));
  // Passes no session to leave out, unlike the room update above, so the player's own online list
  // changes too.
  ctx.game.toAll(nullptr, protocol::listRemove(ListId::Online, before) +
                              protocol::listAdd(ListId::Online, {after}));
  ctx.game.save();
}

}  // namespace velko::demo
