// The built-in demo world: a small walled town, the road out of it, a lake
// and a hill. Twelve rooms, a few people and things, every text in Chinese.
// Food and drink say how much they fill; people say how they hit back.

#include <initializer_list>

#include "common/text_codec.h"
#include "world.h"

namespace velko::demo {

namespace {

// One room as written in the source, in UTF-8. The lists only refer to arrays that live as long as
// kRooms, so a copied row shares them; loadBuiltInWorld makes the owning Room.
struct RoomRow {
  const char* key;
  const char8_t* name;
  std::initializer_list<const char8_t*> lines;
  // Pairs of long direction word and target room key. A short form such as "n" would never match,
  // since exitTarget is meant to be given the long word.
  std::initializer_list<std::pair<const char*, const char*>> exits;
  std::initializer_list<const char*> npcs;
  // An id may be repeated: the inn lists mantou twice, so two of them lie there.
  std::initializer_list<const char*> items;
};

struct ItemRow {
  const char* id;
  const char8_t* name;
  int icon;
  const char8_t* description;
  int food;
  int water;
};

struct NpcRow {
  const char* id;
  const char8_t* name;
  int icon;
  const char8_t* description;
  const char8_t* greeting;
  const char8_t* fightsBack;
};

// Exits lead one way, so a road back needs its own entry: square has north to northst, and northst
// has south to square. Nothing checks the targets, npcs or items against the other rows, so a
// misspelt id compiles and only shows when a lookup returns null. The key "square" must stay in
// step with World::kStartRoom.
const RoomRow kRooms[] = {
    {"square", u8"中央广场",
     {u8"这里是乌尔马伦城的中心，一个很宽阔的广场，铺着青石地面。",
      u8"广场中央有一棵老槐树，树下常有孩子们在玩耍。四条大街",
      u8"从这里通向城里的各个角落。"},
     {{"north", "northst"}, {"south", "southst"}, {"east", "eastst"}, {"west", "westst"}},
     {"kid"},
     {"stone"}},
    {"northst", u8"北大街",
     {u8"你走在一条繁华的街道上，人来人往，十分热闹。路旁有一家",
      u8"客栈，门口挂着一面酒旗，随风飘荡。北边是城门。"},
     {{"south", "square"}, {"north", "gate"}, {"enter", "inn"}},
     {},
     {}},
    {"inn", u8"悦来客栈",
     {u8"这是一家老字号的客栈，店堂里摆着七八张桌子，几个客人正",
      u8"在喝酒聊天。楼梯通向楼上的客房。"},
     {{"out", "northst"}, {"up", "innroom"}},
     {"xiaoer"},
     {"mantou", "mantou", "shuidai"}},
    {"innroom", u8"客栈二楼",
     {u8"这里是客栈的客房，收拾得干干净净。窗外可以望见整个北大",
      u8"街，一张木床靠墙放着。"},
     {{"down", "inn"}},
     {},
     {}},
    {"gate", u8"北城门",
     {u8"这里是乌尔马伦的北城门，城墙高大坚固，几名官兵在这里盘",
      u8"查过往的行人。出了城门，一条小路向北延伸。"},
     {{"south", "northst"}, {"north", "road"}},
     {"guanbing"},
     {}},
    {"road", u8"城外小路",
     {u8"一条黄土小路在田野间蜿蜒，路边长满了野草。东北方向有一",
      u8"座小山坡，西北方向隐约可见一片湖水。"},
     {{"south", "gate"}, {"northeast", "hill"}, {"northwest", "lake"}},
     {"dog"},
     {}},
    {"hill", u8"山坡",
     {u8"这是一座不高的山坡，坡上开满了野花，风景十分秀丽。据说",
      u8"山里住着一只山魈，天黑以后就没有人敢来这里了。"},
     {{"southwest", "road"}},
     {"shanxiao"},
     {"flower"}},
    {"lake", u8"湖边",
     {u8"一片清澈的湖水在你面前展开，湖面上波光粼粼。一位渔夫正",
      u8"坐在岸边钓鱼，神情悠闲。"},
     {{"southeast", "road"}},
     {"yufu"},
     {}},
    {"eastst", u8"东大街",
     {u8"这是一条安静的街道，两旁种着柳树。东边传来叮叮当当的打",
      u8"铁声。"},
     {{"west", "square"}, {"east", "smithy"}},
     {},
     {}},
    {"smithy", u8"铁匠铺",
     {u8"铁匠铺里炉火正旺，墙上挂着各式各样的兵器。一位铁匠正抡",
      u8"着大锤打铁，火星四溅。"},
     {{"west", "eastst"}},
     {"smith"},
     {"sword", "blade"}},
    {"westst", u8"西大街",
     {u8"西大街上有许多小摊，卖什么的都有。一位算命先生在街角摆",
      u8"了一个摊子。"},
     {{"east", "square"}},
     {"suanming"},
     {}},
    {"southst", u8"南大街",
     {u8"南大街是城里最古老的街道，路面已经被磨得光滑发亮。路边",
      u8"有一双被人丢下的草鞋。"},
     {{"north", "square"}},
     {},
     {"caoxie"}},
};

// The last two numbers are food and water: mantou gives 40 and 0, shuidai 0 and 60. A kind need
// not lie in a room; cloth is in no room's list.
const ItemRow kItems[] = {
    {"stone", u8"石头", 2, u8"一块普普通通的石头，握在手里沉甸甸的。", 0, 0},
    {"mantou", u8"馒头", 3, u8"一个热气腾腾的白面馒头。", 40, 0},
    {"shuidai", u8"水袋", 4, u8"一个牛皮缝的水袋，装满了清水。", 0, 60},
    {"flower", u8"鲜花", 5, u8"一朵刚摘下的野花，散发着淡淡的清香。", 0, 0},
    {"sword", u8"长剑", 6, u8"一柄锋利的长剑，剑身闪着寒光。", 0, 0},
    {"blade", u8"钢刀", 7, u8"一把厚背钢刀，分量不轻。", 0, 0},
    {"caoxie", u8"草鞋", 8, u8"一双破旧的草鞋。", 0, 0},
    {"cloth", u8"布衣", 9, u8"一件普通的粗布衣服。", 0, 0},
};

// A person appears in the world only where a room row names the id, as square does with kid.
const NpcRow kNpcs[] = {
    {"kid", u8"小孩", 8, u8"一个七八岁的小孩，正蹲在地上玩石子。",
     u8"小孩冲你做了个鬼脸。",
     u8"小孩哇地一声哭了起来，狠狠地踢了你一脚。"},
    {"xiaoer", u8"店小二", 2, u8"店小二肩上搭着一条毛巾，满脸堆笑。",
     u8"店小二笑道：客官里边请！",
     u8"店小二抄起板凳，朝你砸了过来。"},
    {"guanbing", u8"官兵", 6, u8"一个守城的官兵，手持长枪，目光炯炯。",
     u8"官兵喝道：站住，干什么的？",
     u8"官兵大喝一声，一枪刺在你的身上。"},
    {"dog", u8"野狗", 906, u8"一只瘦骨嶙峋的野狗，正警惕地看着你。",
     u8"野狗冲你汪汪叫了几声。",
     u8"野狗扑了上来，在你腿上狠狠地咬了一口。"},
    {"shanxiao", u8"山魈", 901, u8"一只面目狰狞的山魈，浑身长满了长毛。",
     u8"山魈发出一声怪叫。",
     u8"山魈一声怪叫，挥爪在你身上抓出几道血痕。"},
    {"yufu", u8"渔夫", 10, u8"一位饱经风霜的老渔夫，手里握着钓竿。",
     u8"渔夫说道：嘘，别把鱼吓跑了。",
     u8"渔夫抡起钓竿，抽在你的背上。"},
    {"smith", u8"铁匠", 4, u8"一位膀大腰圆的铁匠，胳膊上的肌肉一块块隆起。",
     u8"铁匠说道：要打点什么兵器？",
     u8"铁匠抡起大锤，重重地砸在你的肩头。"},
    {"suanming", u8"算命先生", 12, u8"一位留着山羊胡子的算命先生，眯着眼睛打量着你。",
     u8"算命先生说道：这位客官，我看你印堂发亮，必有好运！",
     u8"算命先生用卦幡在你头上敲了一下。"},
};

// Turns the UTF-8 of a table text into the GBK the world stores. Keys and ids are plain ASCII and
// skip it.
std::string g(const char8_t* text) { return gbk(text); }

}  // namespace

// Adds without clearing first. On a world already in use it would put back the built-in rooms,
// floor items included, and drop what had changed there. The three loops don't depend on each
// other's order, because rooms hold npcs and items as ids that are not looked up here.
void loadBuiltInWorld(World& world) {
  for (const auto& row : kRooms) {
    Room room;
    room.key = row.key;
    room.name = g(row.name);
    // Every line, the last one too, gets a four-space indent and ends in CR LF, so the three lines
    // of square make three indented lines. These added characters are ASCII, which GBK leaves
    // unchanged.
    for (const char8_t* line : row.lines) room.description += "    " + g(line) + "\r\n";
    for (const auto& [word, target] : row.exits) room.exits.push_back({word, target});
    for (const char* npc : row.npcs) room.npcs.emplace_back(npc);
    for (const char* item : row.items) room.items.emplace_back(item);
    world.addRoom(std::move(room));
  }
  // The values are matched to the fields of ItemKind by position. Food and water are both int, so
  // swapping them would still compile and turn mantou into a drink worth 40.
  for (const auto& row : kItems)
    world.addItemKind({row.id, g(row.name), row.icon, g(row.description), row.food, row.water});
  // Also by position: the last three are all strings, so description, greeting and fightsBack must
  // keep the order they have in Npc.
  for (const auto& row : kNpcs)
    world.addNpc({row.id, g(row.name), row.icon, g(row.description), g(row.greeting), g(row.fightsBack)});
}

}  // namespace velko::demo
