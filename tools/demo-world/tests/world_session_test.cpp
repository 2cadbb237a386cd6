// Scripted players against a world served in the test: login and character
// creation, the handshake, walking with the exits message, the list messages,
// menus, instant messages, profiles, the HP lines and the test hook.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness.h"
#include "login_flow.h"
#include "protocol_messages.h"

namespace velko::demo {
namespace {

using protocol::ListId;
using test::createCharacter;
using test::firstFrameWithCode;
using test::framesIn;
using test::G;
using test::Harness;
using test::logIn;
using test::TestClient;

bool has(const std::string& text, std::string_view needle) { return text.find(needle) != std::string::npos; }

TEST(WorldLogin, CreatesACharacterThenKnowsItsPasswordOnly) {
  // The harness serves one world for the whole test, so the second connection below finds the
  // character that the first one made.
  Harness h;
  TestClient c(h);
  ASSERT_TRUE(c.waitFor(LoginFlow::namePrompt()));
  std::string greeting = c.take();
  const std::string goAhead = "\xFF\xF9";  // the prompt's mark for a client that took no EOR
  // The buffer must end with the prompt and the two mark bytes, so the compared tail is the
  // prompt's length plus 2.
  EXPECT_EQ(greeting.substr(greeting.size() - LoginFlow::namePrompt().size() - 2), LoginFlow::namePrompt() + goAhead);
  EXPECT_EQ(LoginFlow::namePrompt(), G(u8"您的英文名字(新玩家可以选择一喜欢的名字)："));

  c.sendLine("Zhang");
  ASSERT_TRUE(c.waitFor(G(u8"请设定这个新角色的密码：")));
  c.sendLine("abc");
  ASSERT_TRUE(c.waitFor(G(u8"请再输入一次密码确认：")));
  // The buffer is emptied before each answer, so the next wait can only be met by text that came
  // after it. Without this the earlier prompt for the same question would count again.
  c.take();
  // A mismatch leads back to choosing a password, not to a retry of the confirmation: the next
  // line is a new first entry and is confirmed again.
  c.sendLine("abd");
  ASSERT_TRUE(c.waitFor(G(u8"两次输入的密码不一样")));
  c.take();
  c.sendLine("my secret");
  ASSERT_TRUE(c.waitFor(G(u8"请再输入一次密码确认：")));
  c.take();
  c.sendLine("my secret");
  ASSERT_TRUE(c.waitFor(G(u8"请输入您的中文名字：")));
  // Offset 0 is the first byte after the confirmed password, because the buffer was emptied just
  // before it was sent. The CRLF ends the line the hidden password was typed on.
  EXPECT_EQ(c.received().substr(0, 5), "\xFF\xFC\x01\r\n");  // WONT ECHO after the password
  // Three ASCII letters are refused as a Chinese name and the question stays open, so the next
  // line is taken as another try.
  c.sendLine("abc");
  ASSERT_TRUE(c.waitFor(G(u8"中文名字必须是一到六个汉字")));
  c.sendLine(G(u8"张三"));
  ASSERT_TRUE(c.waitFor(G(u8"女性(f)的角色？")));
  c.take();
  c.sendLine("m");
  ASSERT_TRUE(c.waitFor("> "));
  std::string welcome = c.take();
  EXPECT_TRUE(has(welcome, G(u8"欢迎你来到乌尔马伦，张三！")));
  EXPECT_TRUE(has(firstFrameWithCode(welcome, "alert"), G(u8"$$")));

  c.sendLine("quit");
  ASSERT_TRUE(c.waitFor(protocol::logout()));
  EXPECT_TRUE(c.waitClosed());

  // The file is read only after the server has closed the connection, when the character's record
  // is on disk.
  std::ifstream in(h.folder() / "players.txt", std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  // The id was typed as "Zhang" but is stored in lower case. Tabs separate the fields: id, name,
  // gender, then the rest.
  EXPECT_TRUE(has(file.str(), "zhang\t" + G(u8"张三") + "\tm\t"));
  EXPECT_FALSE(has(file.str(), "my secret"));

  TestClient again(h);
  ASSERT_TRUE(again.waitFor(LoginFlow::namePrompt()));
  again.sendLine("zhang");
  ASSERT_TRUE(again.waitFor(G(u8"这个角色已经存在，请输入该角色的密码：")));
  again.take();
  again.sendLine("wrong");
  // A wrong password brings the password prompt again, so the next try needs no name.
  ASSERT_TRUE(again.waitFor(G(u8"密码错误！") + "\r\n" + LoginFlow::passwordPrompt()));
  again.take();
  again.sendLine("my secret");
  ASSERT_TRUE(again.waitFor("> "));
  std::string back = again.take();
  // Echo is given back after a login password too, before any of the welcome text.
  EXPECT_EQ(back.substr(0, 5), "\xFF\xFC\x01\r\n");
  EXPECT_TRUE(has(back, G(u8"欢迎回来，张三！")));
}

TEST(WorldLogin, ThreeWrongPasswordsCloseTheConnection) {
  Harness h;
  createCharacter(h, "wang", u8"王五", "right");
  TestClient c(h);
  ASSERT_TRUE(c.waitFor(LoginFlow::namePrompt()));
  c.sendLine("wang");
  // The second and third rounds also prove that the first two failures ask again. Taking the text
  // after each wait keeps the prompt of one round from satisfying the next, and after the third
  // wrong answer the connection must close.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(c.waitFor(LoginFlow::passwordPrompt()));
    c.take();
    c.sendLine("wrong");
  }
  EXPECT_TRUE(c.waitClosed());
}

TEST(WorldLogin, EnteringSendsTheProtocolMessagesInOrder) {
  Harness h;
  TestClient c(h);
  ASSERT_TRUE(c.waitFor(LoginFlow::namePrompt()));
  // The five answers (id, password, confirmation, name, gender) go out without waiting for the
  // questions, so the server must queue the lines and use one for each step.
  for (const std::string& line : {std::string("li"), std::string("pw1"), std::string("pw1"), G(u8"李四"), std::string("f")})
    c.sendLine(line);
  ASSERT_TRUE(c.waitFor("> "));
  std::vector<std::string> codes;
  // Bodies are cut to five characters, so "connect" becomes "conne" and all three lists share
  // "lbcle" and "lbadd". The whole sequence is compared, so a message added, dropped or moved at
  // login needs a change here.
  for (const auto& body : framesIn(c.received())) codes.push_back(body.substr(0, 5));
  std::vector<std::string> expected = {"suppo", "conne", "versi", "dlurl", "licon", "mbadd", "mbadd",
                                       "mbadd", "mbadd", "cmdba", "statu", "lbcle", "lbadd", "lbcle",
                                       "lbadd", "alert", "bnway", "lbcle", "lbadd", "bkpic"};
  EXPECT_EQ(codes, expected);
  std::string dlurl = firstFrameWithCode(c.received(), "dlurl");
  // The port comes from the running server, since the test does not fix it.
  EXPECT_EQ(dlurl, "dlurl 127.0.0.1:" + std::to_string(h.server().httpPort()) + "/icon/");
  EXPECT_LT(dlurl.size() - 6, 80u);  // fits the client's download address field
}

TEST(WorldHandshake, RightAnswerIsQuietWrongAnswerIsLoggedAndThePlayerStays) {
  Harness h;
  // Both rounds use the same world, so each needs its own id. The id also ties the log line
  // checked at the end to its round.
  for (bool right : {true, false}) {
    TestClient c(h);
    ASSERT_TRUE(c.waitFor(LoginFlow::namePrompt()));
    std::string id = right ? "good" : "bad";
    for (const std::string& line : {id, std::string("pw1"), std::string("pw1"), G(u8"张三"), std::string("m")})
      c.sendLine(line);
    ASSERT_TRUE(c.waitFor("> "));
    std::string connect = firstFrameWithCode(c.take(), "conne");
    // Eight bytes precede the four challenge bytes. Checking the size first keeps the cut below
    // from reading a short or longer challenge.
    ASSERT_EQ(connect.size(), 12u);
    std::string challenge = connect.substr(8, 4);
    unsigned sum = 0;
    // The cast keeps bytes from 0x80 up positive where char is signed; otherwise they would lower
    // the sum.
    for (char ch : challenge) sum += static_cast<unsigned char>(ch);
    char answer[64];
    // The answer starts with the byte sum modulo 97 in two digits. For a challenge "1234" the sum
    // is 49+50+51+52 = 202, so the right answer starts with "08" and the wrong one with "09".
    // Adding 1 before the modulo gives a different remainder for every sum.
    std::snprintf(answer, sizeof answer, "%02u2060:Velko-Linux", right ? sum % 97 : (sum + 1) % 97);
    c.sendLine(answer);
    c.sendLine("2060");  // the answer to the version query
    // The score output marks the point where both earlier lines have been handled, so the missing
    // "unknown command" reply means something. It also shows that the player is still in the world
    // after a wrong answer.
    c.sendLine("score");
    ASSERT_TRUE(c.waitFor(G(u8"【 个人档案 】")));
    EXPECT_FALSE(has(c.received(), G(u8"什么？")));  // neither answer was taken for a command
    EXPECT_EQ(h.logHas("wrong handshake answer from " + id), !right);
  }
}

TEST(WorldRooms, WalkingSendsExitsWithTheRoomTitleAndTellsTheOthers) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  // Drops what reached the first player while the second one entered, so only the walk is looked
  // at.
  a->drain();

  a->sendLine("n");
  ASSERT_TRUE(a->waitFor("> "));
  std::string room = a->take();
  // The exits message, then the title between a bright colour and the reset.
  EXPECT_EQ(room.find(protocol::exits({"south", "north", "enter"}) + "\033[1;36m" + G(u8"北大街") + "\033[2;37;0m"), 0u);
  // A new room starts its list afresh, so entries of the room left behind do not stay in it.
  EXPECT_TRUE(has(room, protocol::listClear(ListId::Room)));

  std::string seen = b->drain();
  EXPECT_TRUE(has(seen, G(u8"张三(zhang)往北边离开了。")));
  std::string removed = firstFrameWithCode(seen, "lbrem");
  ASSERT_FALSE(removed.empty());
  // The digit after the code names the list, 0 for the room. Code, digit and space make seven
  // bytes, so the entry text starts at offset 7.
  EXPECT_EQ(removed.substr(0, 7), "lbrem0 ");
  // Only the name and id are compared, since the entry goes on after them.
  EXPECT_EQ(removed.substr(7, G(u8"张三(zhang)").size()), G(u8"张三(zhang)"));

  b->sendLine("north");
  ASSERT_TRUE(b->waitFor("> "));
  std::string arrival = a->drain();
  EXPECT_TRUE(has(arrival, G(u8"李四(lisi)走了过来。")));
  EXPECT_EQ(firstFrameWithCode(arrival, "lbadd").substr(0, 7), "lbadd0 ");

  // The route goes into a building and up, comes back down and out, then takes two steps south,
  // mixing short and full direction words. Each move must bring an exits message.
  for (const char* word : {"enter", "u", "down", "out", "s", "s"}) {
    a->take();
    a->sendLine(word);
    ASSERT_TRUE(a->waitFor("> ")) << word;
    EXPECT_FALSE(firstFrameWithCode(a->received(), "bnway").empty()) << word;
  }
  // The loop empties the buffer before a move, not after it, so the text of the last step is still
  // there to check.
  EXPECT_TRUE(has(a->received(), G(u8"南大街")));
  a->take();
  a->sendLine("up");
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(has(a->take(), G(u8"这个方向没有出路。")));
}

TEST(WorldLists, ThingsMoveBetweenTheFloorAndTheInventory) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  // The entry text is built with the same function the server's list messages use, so add and
  // remove must match it byte for byte.
  std::string stone = protocol::listItemText({G(u8"石头(stone)"), 2});
  a->sendLine("get stone");
  ASSERT_TRUE(a->waitFor("> "));
  std::string got = a->take();
  // Each message runs from byte 0x19 to 0x1A. Getting a thing takes it off list 0, the room, and
  // directly after that adds it to list 1, the inventory; dropping it swaps the two digits.
  EXPECT_TRUE(has(got, "\x19lbrem0 " + stone + "\x1A\x19lbadd1 " + stone + "\x1A"));

  a->sendLine("drop stone");
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(has(a->take(), "\x19lbrem1 " + stone + "\x1A\x19lbadd0 " + stone + "\x1A"));

  a->sendLine("get nothing");
  ASSERT_TRUE(a->waitFor("> "));
  std::string none = a->take();
  EXPECT_TRUE(has(none, G(u8"这里没有这样东西。")));
  // A refused command must leave the lists alone, so no message at all may come with the text.
  EXPECT_TRUE(framesIn(none).empty());

  a->sendLine("i");
  ASSERT_TRUE(a->waitFor("> "));
  std::string inventory = a->take();
  // The starting things arrive in one add message after the clear, in the order they are carried:
  // the cloth with icon 9, then the mantou with icon 3.
  EXPECT_TRUE(has(inventory, "\x19lbclear1\x1A\x19lbadd1 " + protocol::listItemText({G(u8"布衣(cloth)"), 9}) +
                                 protocol::listItemText({G(u8"馒头(mantou)"), 3}) + "\x1A"));
}

TEST(WorldLists, GivingMovesTheThingToTheOtherPlayersList) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  a->drain();
  std::string mantou = protocol::listItemText({G(u8"馒头(mantou)"), 3});
  a->sendLine("give mantou to lisi");
  ASSERT_TRUE(a->waitFor("> "));
  // Both players see list 1 change, each their own inventory: the giver gets the removal and the
  // receiver the addition.
  EXPECT_TRUE(has(a->take(), "\x19lbrem1 " + mantou + "\x1A"));
  ASSERT_TRUE(b->waitFor("\x19lbadd1 " + mantou + "\x1A"));
  EXPECT_TRUE(has(b->take(), G(u8"张三(zhang)给了你馒头。")));
}

TEST(WorldLists, OnlineListFollowsPlayersComingAndGoing) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(b);
  std::string seen = a->drain();
  std::string lisiPrefix = "lbadd2 " + G(u8"李四(lisi)");
  bool found = false;
  // The same arrival also adds an entry to the room list, and both share the code "lbadd", so
  // looking at the first such frame would not do. Every frame is compared up to the end of the id,
  // and a shorter body simply does not match.
  for (const auto& body : framesIn(seen)) found |= body.substr(0, lisiPrefix.size()) == lisiPrefix;
  EXPECT_TRUE(found);
  EXPECT_TRUE(has(firstFrameWithCode(seen, "cchat"), G(u8"李四(lisi)连线进入这个世界。")));

  b->sendLine("quit");
  // Waiting for the close first makes sure the departure was handled before the other player's
  // text is collected.
  ASSERT_TRUE(b->waitClosed());
  std::string gone = a->drain();
  // Leaving the world takes the player off both the room list (0) and the online list (2).
  EXPECT_TRUE(has(gone, "\x19lbrem0 " + G(u8"李四(lisi)")));
  EXPECT_TRUE(has(gone, "\x19lbrem2 " + G(u8"李四(lisi)")));

  a->sendLine("who " + G(u8"我爱Dravik"));
  ASSERT_TRUE(a->waitFor("> "));
  std::string who = a->take();
  EXPECT_TRUE(has(who, "\x19lbclear2\x1A"));
  // With the other player gone, the last frame must be the refilled online list, and it starts
  // with the one player left.
  EXPECT_EQ(framesIn(who).back().substr(0, 7 + G(u8"张三(zhang)").size()), "lbadd2 " + G(u8"张三(zhang)"));
}

TEST(WorldMenus, ARightClickedEntryGetsAMenuDefinition) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  // A request is the thing's id or text, a comma and the number of the list it was clicked in. The
  // full frame list is compared, so the order counts: begin, base entries, extra items, end. $U
  // and $u are sent as they are, not replaced by the server.
  struct Case {
    std::string request;
    std::vector<std::string> frames;
  } cases[] = {
      {"actionavailable stone,0",
       {"mbegin " + G(u8"石头") + ";stone;1", "mbase 1,2,", "mendd"}},
      {"actionavailable kid,0",
       {"mbegin " + G(u8"小孩") + ";kid;1", "mbase 1,4,", "mitem " + G(u8"和$U打招呼;say 你好！"), "mendd"}},
      {"actionavailable mantou,1",
       {"mbegin " + G(u8"馒头") + ";mantou;1", "mbase 1,3,", "mitem " + G(u8"吃$U;eat $u"),
        "mitem " + G(u8"把$U交给小孩") + ";give $u to kid", "mendd"}},
      // An entry without an id in brackets: the client sends its whole text.
      {"actionavailable " + G(u8"石头") + ",0",
       {"mbegin " + G(u8"石头") + ";" + G(u8"石头") + ";1", "mbase 1,2,", "mendd"}},
  };
  for (const auto& c : cases) {
    a->sendLine(c.request);
    ASSERT_TRUE(a->waitFor("> "));
    EXPECT_EQ(framesIn(a->take()), c.frames) << c.request;
  }
  // A thing that is not there gets no menu at all, not even an empty begin and end pair.
  a->sendLine("actionavailable ghost,0");
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(framesIn(a->take()).empty());
}

TEST(WorldMenus, TheOrdinalCountsFromTheNewestAsTheClientDoes) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  // The walk fetches two mantou and returns to the start. Counted from the newest, the second pick
  // is 1, the first pick 2 and the starting one 3, so the drop takes the first pick.
  for (const char* line : {"n", "enter", "get mantou", "get mantou", "out", "s", "drop mantou 2"}) {
    a->sendLine(line);
    ASSERT_TRUE(a->waitFor("> ")) << line;
    a->take();
  }
  // Three mantou were carried (one from the start, then two picked up). "mantou 2"
  // was the second newest; two remain, and the older one is "mantou 2".
  a->sendLine("actionavailable mantou 2,1");
  ASSERT_TRUE(a->waitFor("> "));
  // The menu repeats the id with its ordinal, so commands chosen from it reach the same thing.
  EXPECT_EQ(framesIn(a->take()).front(), "mbegin " + G(u8"馒头") + ";mantou 2;1");
  // With two left, ordinal 3 names nothing and brings no menu.
  a->sendLine("actionavailable mantou 3,1");
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(framesIn(a->take()).empty());
}

TEST(WorldMessages, AnInstantMessageReachesTheOtherPlayerAsAChatRecord) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  a->drain();
  // Both buffers are emptied, so the next end byte 0x1A seen by the receiver belongs to the
  // message under test.
  b->drain();
  // The sender gives no name, id or icon. The server puts name and ID in front, moves emote behind
  // the talk text and adds the icon, while $$ passes through unchanged.
  a->sendLine("ctell lisi emote=3;mail=" + G(u8"没有") + ";sex=" + G(u8"男") + ";talk=" + G(u8"你好$$再见") + ";");
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(has(a->take(), G(u8"你的消息已经送给李四(lisi)。")));
  ASSERT_TRUE(b->waitFor("\x1A"));
  std::string record = firstFrameWithCode(b->take(), "ctell");
  PlayerRecord* zhang = h.store().find("zhang");
  char icon[8];
  // The icon is written as five digits from the stored record: 7 would become "00007".
  std::snprintf(icon, sizeof icon, "%05d", zhang->icon);
  EXPECT_EQ(record, "ctell name=" + G(u8"张三") + ";ID=zhang;mail=" + G(u8"没有") + ";sex=" + G(u8"男") +
                        ";talk=" + G(u8"你好$$再见") + ";emote=3;icon=" + icon + ";");

  a->sendLine("ctell nobody emote=0;talk=x;");
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(has(a->take(), G(u8"对方现在不在线上")));
  // The receiver is online here, so it is the empty talk field that gets the message refused.
  a->sendLine("ctell lisi emote=99;talk=;");
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(has(a->take(), G(u8"不可以发送空信息。")));
  // Neither failed message may have reached the receiver in any form of frame.
  EXPECT_TRUE(framesIn(b->drain()).empty());
}

TEST(WorldMessages, ChatGoesOutAsPublicTextAndTellAsALine) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  a->drain();
  b->drain();
  a->sendLine("chat " + G(u8"大家好"));
  // Chat comes as a frame, so its end byte is awaited; the tell below is plain text and is awaited
  // by its words.
  ASSERT_TRUE(b->waitFor("\x1A"));
  EXPECT_EQ(firstFrameWithCode(b->take(), "ptext"), "ptext " + G(u8"【闲聊】张三(zhang)：大家好"));
  a->sendLine("tell lisi " + G(u8"悄悄话"));
  ASSERT_TRUE(b->waitFor(G(u8"张三(zhang)告诉你：悄悄话")));
}

TEST(WorldProfiles, StoredProfileIsShownToOthersAndKeptAcrossLogins) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  auto b = createCharacter(h, "lisi", u8"李四");
  ASSERT_TRUE(a && b);
  a->sendLine("qqinfo");
  ASSERT_TRUE(a->waitFor("> "));
  std::string own = firstFrameWithCode(a->take(), "qqinf");
  // The digit after "qqinfo" is 0 for the player's own profile and 1 for somebody else's, as the
  // later check shows. A profile exists before one was ever set.
  EXPECT_EQ(own.substr(0, 7 + G(u8"头像=").size()), "qqinfo0" + G(u8"头像="));

  std::string profile = G(u8"头像=7;真实姓名=张三丰;个人说明=第一行$$第二行;");
  a->sendLine("qqinfo set " + profile);
  ASSERT_TRUE(a->waitFor("> "));
  EXPECT_TRUE(has(a->take(), G(u8"你的个人资料已经保存。")));
  b->drain();
  b->sendLine("qqinfo zhang");
  ASSERT_TRUE(b->waitFor("> "));
  EXPECT_EQ(firstFrameWithCode(b->take(), "qqinf"), "qqinfo1" + profile);

  // A second store reads the same folder while the player is still logged in, so the profile must
  // be on disk as soon as it is set, not only after logout.
  PlayerStore reread(h.folder());
  ASSERT_TRUE(reread.load());
  EXPECT_EQ(reread.find("zhang")->profile, profile);
}

TEST(WorldStatus, HpLinesCarryEveryLabelWithItsValueWhereTheClientReadsIt) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  a->sendLine("hp");
  ASSERT_TRUE(a->waitFor("> "));
  std::string text = a->take();
  std::vector<std::string> lines;
  // Splits at each CRLF. The prompt has none after it, so it is not counted as a fourth line.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u);
  // Two blocks of 40 bytes make 80; the colour codes around them come on top.
  for (const auto& line : lines) EXPECT_GE(line.size(), 80u);
  struct Case {
    const char8_t* label;
    const char* value;
  } cases[] = {{u8"【 精 气 】", "   100"}, {u8"【 精 力 】", "   100"}, {u8"【 气 血 】", "   120"},
               {u8"【 内 力 】", "    50"}, {u8"【 食 物 】", "   250"}, {u8"【 饮 水 】", "   240"}};
  for (const auto& c : cases) {
    std::string label = G(c.label);
    // In GBK the four wide characters take 8 bytes and the three spaces 3, which makes 11.
    ASSERT_EQ(label.size(), 11u);
    std::size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos);
    // 11 label bytes and one space put the value at offset 12, right-aligned in six bytes.
    EXPECT_EQ(text.substr(at + 12, 6), c.value);
  }
}

TEST(WorldTestHook, InjectSendsChosenBytesOnlyWhenSwitchedOn) {
  {
    Harness h;
    auto a = createCharacter(h, "zhang", u8"张三");
    auto b = createCharacter(h, "lisi", u8"李四");
    ASSERT_TRUE(a && b);
    b->drain();
    // The doubled backslashes send the escapes as plain text, and the server turns them into
    // bytes.
    a->sendLine("#inject \\x19alert hi$$there\\x1A\\e[1;31mred\\r\\n");
    ASSERT_TRUE(a->waitFor("> "));
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // \x19 escape.
    EXPECT_TRUE(has(a->take(), "\x19" "alert hi$$there\x1A\x1B[1;31mred\r\n"));
    a->sendLine("#inject-to lisi \\x19logout\\x1A");
    ASSERT_TRUE(b->waitFor("\x19logout\x1A"));
  }
  test::HarnessOptions off;
  off.testHooks = false;
  Harness h(off);
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  // With the hook off the same line is an unknown command, and none of its bytes come back as a
  // frame.
  a->sendLine("#inject \\x19logout\\x1A");
  ASSERT_TRUE(a->waitFor("> "));
  std::string reply = a->take();
  EXPECT_TRUE(has(reply, G(u8"什么？")));
  EXPECT_TRUE(framesIn(reply).empty());
}

}  // namespace
}  // namespace velko::demo
