// Playing as the client plays: the room and inventory lists follow the
// player, the ids the client derives from list entries name the same things,
// menus offer commands the world carries out, the vital values and the
// status message move together, and play sends every message code the client
// reads.

#include <gtest/gtest.h>

#include <set>

#include "harness.h"
#include "protocol_messages.h"

namespace velko::demo {
namespace {

using test::createCharacter;
using test::firstFrameWithCode;
using test::framesIn;
using test::G;
using test::Harness;
using test::logIn;
using test::TestClient;

bool has(const std::string& text, std::string_view needle) { return text.find(needle) != std::string::npos; }

std::string item(const char8_t* name, int icon) { return protocol::listItemText({G(name), icon}); }

// The list messages of one list (digit '0', '1' or '2'), in order.
std::vector<std::string> listFrames(const std::string& text, char list) {
  std::vector<std::string> out;
  for (const auto& body : framesIn(text)) {
    std::string code = body.substr(0, 5);
    if (code == "lbcle" ? body.size() > 7 && body[7] == list
                        : (code == "lbadd" || code == "lbrem") && body.size() > 5 && body[5] == list)
      out.push_back(body);
  }
  return out;
}

// What the client sends for an entry: the text after the first '<', '(' or
// '[' without its last byte, else the whole text; lower case.
std::string clientId(const std::string& entry) {
  std::size_t open = entry.find('<');
  if (open == std::string::npos) open = entry.find('(');
  if (open == std::string::npos) open = entry.find('[');
  std::string id = open == std::string::npos ? entry : entry.substr(open + 1, entry.size() - open - 2);
  for (char& c : id)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return id;
}

// The entry names of an add message: each item is a name, five digits, ";".
std::vector<std::string> entryNames(const std::string& addBody) {
  std::vector<std::string> names;
  std::string items = addBody.substr(7);
  for (std::size_t at = 0, end; (end = items.find(';', at)) != std::string::npos; at = end + 1)
    names.push_back(items.substr(at, end - at - 5));
  return names;
}

std::string run(TestClient& c, const std::string& command) {
  c.sendLine(command);
  if (!c.waitFor("> ")) return {};
  return c.take();
}

TEST(WorldPlay, EveryMoveClearsTheRoomListAndAddsTheNewRoomsPeopleAndThings) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  ASSERT_FALSE(run(*b, "n").empty());  // 李四 waits on the north street
  a->drain();
  std::string lisi = protocol::listItemText({G(u8"李四(lisi)"), h.store().find("lisi")->icon});
  struct Step {
    const char* move;
    std::vector<std::string> roomList;
    const char* picture;
  } steps[] = {
      {"n", {"lbclear0", "lbadd0 " + lisi}, "northst"},
      {"enter",
       {"lbclear0", "lbadd0 " + item(u8"店小二(xiaoer)", 2) + item(u8"馒头(mantou)", 3) +
                        item(u8"馒头(mantou)", 3) + item(u8"水袋(shuidai)", 4)},
       "inn"},
      {"up", {"lbclear0"}, "innroom"},  // an empty room: the list is only cleared
      {"d", {"lbclear0", "lbadd0 " + item(u8"店小二(xiaoer)", 2) + item(u8"馒头(mantou)", 3) +
                             item(u8"馒头(mantou)", 3) + item(u8"水袋(shuidai)", 4)},
       "inn"},
  };
  for (const auto& step : steps) {
    std::string text = run(*a, step.move);
    EXPECT_EQ(listFrames(text, '0'), step.roomList) << step.move;
    EXPECT_TRUE(listFrames(text, '1').empty()) << step.move;  // walking leaves the inventory alone
    EXPECT_EQ(firstFrameWithCode(text, "bkpic"), std::string("bkpic ") + step.picture) << step.move;
  }
  EXPECT_EQ(listFrames(run(*a, "look"), '0'), steps[3].roomList);  // look sends the list again
}

TEST(WorldPlay, TheIdsTheClientDerivesFromEntriesNameTheThings) {
  Harness h;
  std::string welcome;
  auto a = createCharacter(h, "zhang", u8"张三", "secret", 0, &welcome);
  ASSERT_TRUE(a);
  std::vector<std::string> room = listFrames(welcome, '0');
  ASSERT_EQ(room.size(), 2u);
  for (const std::string& entry : entryNames(room[1])) {
    std::string seen = run(*a, "look " + clientId(entry));
    EXPECT_FALSE(has(seen, G(u8"你要看什么？"))) << entry;
  }

  std::string stone = item(u8"石头(stone)", 2);
  std::string mantou = item(u8"馒头(mantou)", 3);
  struct Step {
    std::string command;
    std::vector<std::string> roomList, inventoryList;
  } steps[] = {
      {"get stone", {"lbrem0 " + stone}, {"lbadd1 " + stone}},
      // Without an id in brackets the client sends the Chinese name.
      {"drop " + G(u8"石头"), {"lbadd0 " + stone}, {"lbrem1 " + stone}},
      {"get " + G(u8"石头"), {"lbrem0 " + stone}, {"lbadd1 " + stone}},
      {"give " + G(u8"石头") + " to kid", {}, {"lbrem1 " + stone}},
      {"give mantou to " + G(u8"小孩"), {}, {"lbrem1 " + mantou}},
      {"i", {}, {"lbclear1", "lbadd1 " + item(u8"布衣(cloth)", 9)}},
      {"get kid", {}, {}},
  };
  for (const auto& step : steps) {
    std::string text = run(*a, step.command);
    EXPECT_EQ(listFrames(text, '0'), step.roomList) << step.command;
    EXPECT_EQ(listFrames(text, '1'), step.inventoryList) << step.command;
  }
  EXPECT_TRUE(has(run(*a, "look " + G(u8"布衣")), G(u8"一件普通的粗布衣服。")));
}

TEST(WorldPlay, MenusForEntriesOfferCommandsTheWorldCarriesOut) {
  Harness h;
  std::string welcome;
  auto a = createCharacter(h, "zhang", u8"张三", "secret", 0, &welcome);
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  a->drain();
  std::vector<std::string> base;  // "text;command", sent once at login
  for (const auto& body : framesIn(welcome))
    if (body.substr(0, 5) == "mbadd") base.push_back(body.substr(6));
  ASSERT_EQ(base.size(), 4u);

  for (const char* request : {"kid,0", "stone,0", "lisi,0", "mantou,1", "cloth,1", "kid 2,0"}) {
    std::vector<std::string> frames = framesIn(run(*a, std::string("actionavailable ") + request));
    if (std::string_view(request) == "kid 2,0") {
      EXPECT_TRUE(frames.empty());  // there is one child only
      continue;
    }
    ASSERT_GE(frames.size(), 3u) << request;
    ASSERT_EQ(frames.front().substr(0, 6), "mbegin") << request;
    ASSERT_EQ(frames[1].substr(0, 6), "mbase ") << request;
    EXPECT_EQ(frames.back(), "mendd") << request;
    std::string id = frames.front().substr(frames.front().find(';') + 1);
    id.resize(id.find(';'));
    std::vector<std::string> commands;
    std::string numbers = frames[1].substr(6);
    for (std::size_t at = 0, end; (end = numbers.find(',', at)) != std::string::npos; at = end + 1) {
      std::size_t n = std::stoul(numbers.substr(at, end - at));
      ASSERT_TRUE(n >= 1 && n <= base.size()) << request;
      commands.push_back(base[n - 1].substr(base[n - 1].find(';') + 1));
    }
    for (std::size_t i = 2; i + 1 < frames.size(); ++i) {
      ASSERT_EQ(frames[i].substr(0, 6), "mitem ") << request;
      commands.push_back(frames[i].substr(frames[i].find(';') + 1));
    }
    for (std::string command : commands) {
      for (std::size_t at; (at = command.find("$u")) != std::string::npos;) command.replace(at, 2, id);
      EXPECT_FALSE(has(run(*a, command), G(u8"什么？"))) << request << ": " << command;
    }
  }
}

TEST(WorldPlay, TheValuesOfHpAndTheStatusMessageMoveTogether) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  a->drain();
  auto status = [](const std::string& text) { return firstFrameWithCode(text, "statu"); };
  auto value = [](const std::string& text, const char8_t* label) {
    std::size_t at = text.find(G(label));
    return at == std::string::npos ? std::string() : text.substr(at + 12, 6);
  };
  std::string hp = run(*a, "hp");
  EXPECT_EQ(value(hp, u8"【 气 血 】"), "   120");
  EXPECT_TRUE(has(status(hp), G(u8"气血:120/120")));

  std::string fight = run(*a, "attack kid");
  EXPECT_TRUE(has(fight, G(u8"你对着小孩发起了攻击！")));
  EXPECT_TRUE(has(status(fight), G(u8"气血:105/120 精力:95/100")));
  // The others see the player's name in a line without 你.
  ASSERT_TRUE(b->waitFor(G(u8"张三(zhang)对着小孩发起了攻击！")));
  EXPECT_EQ(value(run(*a, "hp"), u8"【 气 血 】"), "   105");

  h.advanceMs(10000);  // time heals
  ASSERT_TRUE(a->waitFor("\x1A"));
  EXPECT_TRUE(has(status(a->take()), G(u8"气血:115/120 精力:100/100")));

  std::string meal = run(*a, "eat mantou");
  EXPECT_TRUE(has(status(meal), G(u8"食物:290/300")));
  EXPECT_EQ(listFrames(meal, '1'), std::vector<std::string>{"lbrem1 " + item(u8"馒头(mantou)", 3)});
  std::string refused = run(*a, "eat cloth");
  EXPECT_TRUE(has(refused, G(u8"这样东西不能吃。")));
  EXPECT_TRUE(status(refused).empty());

  // Badly hurt, the player is warned; then the fighting stops.
  std::string last;
  for (int i = 0; i < 5; ++i) last = run(*a, "attack " + G(u8"小孩"));
  EXPECT_TRUE(has(status(last), G(u8"气血:40/120")));
  EXPECT_TRUE(firstFrameWithCode(last, "alert").empty());
  EXPECT_FALSE(firstFrameWithCode(run(*a, "attack kid"), "alert").empty());  // 25 of 120
  EXPECT_TRUE(has(status(run(*a, "attack kid")), G(u8"气血:10/120")));
  std::string spared = run(*a, "attack kid");
  EXPECT_TRUE(has(spared, G(u8"你伤得太重了")));
  EXPECT_TRUE(status(spared).empty());
}

TEST(WorldPlay, AnnouncementsGoToEveryPublicWindowEveryFiveMinutes) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  a->drain();
  b->drain();
  h.advanceMs(4 * 60 * 1000);
  EXPECT_TRUE(firstFrameWithCode(a->drain(), "ptext").empty());
  h.advanceMs(60 * 1000);
  for (TestClient* c : {a.get(), b.get()}) {
    ASSERT_TRUE(c->waitFor("\x1A"));
    std::string notice = firstFrameWithCode(c->take(), "ptext");
    EXPECT_EQ(notice.substr(0, 6 + G(u8"【公告】").size()), "ptext " + G(u8"【公告】"));
  }
}

// Every code the client reads, from one player's side of ordinary play. A
// single player cannot bring about two of them: "cchat" tells of somebody
// else coming or going, and "cclos" goes to a connection whose character has
// logged in again elsewhere; a second connection provides both.
TEST(WorldPlay, PlaySendsEveryMessageCodeTheClientReads) {
  Harness h;
  std::string seen;
  auto a = createCharacter(h, "zhang", u8"张三", "secret", 0, &seen);
  ASSERT_TRUE(a);
  auto b = createCharacter(h, "lisi", u8"李四");  // cchat, ptext, lbadd2 to zhang
  ASSERT_TRUE(b);
  for (const char* command : {"get stone", "actionavailable kid,0", "qqinfo", "hp", "n", "chat hi"})
    seen += run(*a, command);
  b->sendLine("ctell zhang emote=0;talk=hi;");
  ASSERT_TRUE(a->waitFor("\x19" "ctell "));
  a->sendLine("quit");
  ASSERT_TRUE(a->waitClosed());
  seen += a->take();

  auto again = logIn(h, "zhang", "secret");
  ASSERT_TRUE(again);
  auto elsewhere = logIn(h, "zhang", "secret");  // the first of the two is told to hang up
  ASSERT_TRUE(elsewhere);
  ASSERT_TRUE(again->waitClosed());
  seen += again->take();

  std::set<std::string> codes, lists;
  for (const auto& body : framesIn(seen)) {
    codes.insert(body.substr(0, 5));
    if (body.substr(0, 5) == "lbadd") lists.insert(body.substr(0, 6));
  }
  std::set<std::string> all = {"ctell", "qqinf", "conne", "suppo", "dlurl", "versi", "alert", "lbadd",
                               "lbrem", "lbcle", "bnway", "ptext", "cchat", "mbadd", "mbegi", "mbase",
                               "mitem", "mendd", "bkpic", "licon", "cclos", "cmdba", "logou", "statu"};
  EXPECT_EQ(codes, all);
  EXPECT_EQ(lists, (std::set<std::string>{"lbadd0", "lbadd1", "lbadd2"}));
}

}  // namespace
}  // namespace velko::demo
