// Bad clients: overlong lines, binary garbage, silence, floods. The world
// stays up, and only the offending connection is dropped.

#include <gtest/gtest.h>

#include <random>

#include "harness.h"
#include "login_flow.h"

namespace velko::demo {
namespace {

using test::createCharacter;
using test::G;
using test::Harness;
using test::TestClient;

bool has(const std::string& text, std::string_view needle) { return text.find(needle) != std::string::npos; }

// The bystander still gets answers: the world is up and serving others.
void expectServed(TestClient& player) {
  player.take();
  player.sendLine("score");
  EXPECT_TRUE(player.waitFor(G(u8"【 个人档案 】")));
  player.take();
}

TEST(WorldRobustness, AnOverlongLineIsThrownAwayAndTheNextOneServed) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  a->sendRaw(std::string(20000, 'x'));
  a->sendLine("");
  ASSERT_TRUE(a->waitFor(G(u8"你输入的命令太长了，已经丢弃。")));
  expectServed(*a);
}

TEST(WorldRobustness, BinaryGarbageNeitherCrashesNorLeaksIntoOthersOutput) {
  Harness h;
  auto bystander = createCharacter(h, "lisi", u8"李四");
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(bystander && a);
  bystander->drain();
  std::mt19937 random(11);
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>(random() & 0xFF);
  // Sent as say text so that whatever survives reaches the bystander.
  a->sendRaw("say " + garbage.substr(0, 300) + "\r\n" + garbage + "\r\n");
  a->sendLine("score");
  ASSERT_TRUE(a->waitFor(G(u8"【 个人档案 】")));
  std::string seen = bystander->drain();
  // No frame byte or other control byte of the garbage reaches the other player
  // as text: every frame start in what arrived is a message of the world's own.
  for (std::size_t at = seen.find('\x19'); at != std::string::npos; at = seen.find('\x19', at + 1))
    EXPECT_EQ(seen.substr(at + 1, 5).find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  expectServed(*bystander);

  // The same garbage during the login only earns new prompts, then the door.
  TestClient stranger(h);
  ASSERT_TRUE(stranger.waitFor(LoginFlow::namePrompt()));
  for (int i = 0; i < 12; ++i) stranger.sendRaw(garbage.substr(static_cast<std::size_t>(i) * 100, 100) + "\n");
  EXPECT_TRUE(stranger.waitClosed());
  expectServed(*bystander);
}

TEST(WorldRobustness, ASilentConnectionIsDroppedAfterTheLoginTimeOut) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  TestClient silent(h);
  ASSERT_TRUE(silent.waitFor(LoginFlow::namePrompt()));
  h.advanceMs(119000);
  EXPECT_FALSE(has(silent.drain(), G(u8"你太久没有登录")));
  EXPECT_EQ(h.server().connectionCount(), 2u);
  h.advanceMs(2000);
  EXPECT_TRUE(silent.waitClosed());
  EXPECT_TRUE(has(silent.received(), G(u8"你太久没有登录，连线中断了。")));
  // The player who logged in long ago is not affected.
  expectServed(*a);
}

TEST(WorldRobustness, AFloodingConnectionIsDroppedAndOthersStay) {
  Harness h;
  auto bystander = createCharacter(h, "lisi", u8"李四");
  auto flooder = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(bystander && flooder);
  std::string burst;
  for (int i = 0; i < 1000; ++i) burst += "look\r\n";
  flooder->sendRaw(burst);
  EXPECT_TRUE(flooder->waitClosed());
  EXPECT_TRUE(h.logHas("input flood"));
  // Its character left the world like any other, and the others play on.
  EXPECT_TRUE(has(bystander->drain(), G(u8"【系统】张三(zhang)离开了这个世界。")));
  expectServed(*bystander);
  EXPECT_EQ(h.server().connectionCount(), 1u);
}

TEST(WorldRobustness, AClientThatStopsReadingIsDroppedBeforeItsQueueGrowsPastItsBound) {
  test::HarnessOptions options;
  options.server.maxQueuedBytes = 16 * 1024;
  options.server.socketSendBuffer = 4096;  // or the kernel would hold megabytes before our queue fills
  options.server.inputLimits.byteBurst = 4e6;  // the sender of the big texts is not the offender here
  options.server.inputLimits.lineBurst = 1e4;
  Harness h(options);
  auto sender = createCharacter(h, "zhang", u8"张三");
  auto stuck = createCharacter(h, "lisi", u8"李四", "secret", 4096);
  ASSERT_TRUE(sender && stuck);
  std::string line = "#inject-to lisi " + std::string(4000, 'x') + "\r\n\r\n";
  for (int i = 0; i < 600 && !h.logHas("output not being read"); ++i) {
    sender->sendLine(line);
    h.serve(2);
    sender->take();
  }
  EXPECT_TRUE(h.logHas("dropping connection 2: output not being read"));
  EXPECT_TRUE(stuck->waitClosed());
  expectServed(*sender);
}

TEST(WorldRobustness, ConnectionsBeyondTheLimitAreRefusedOthersStay) {
  test::HarnessOptions options;
  options.server.maxConnections = 2;
  Harness h(options);
  auto a = createCharacter(h, "zhang", u8"张三");
  TestClient second(h);
  ASSERT_TRUE(a && second.waitFor(LoginFlow::namePrompt()));
  TestClient third(h);
  EXPECT_TRUE(third.waitClosed());
  EXPECT_TRUE(third.received().empty());
  expectServed(*a);
}

TEST(WorldRobustness, ABurstOfOrdinaryCommandsIsNotAFlood) {
  Harness h;
  auto a = createCharacter(h, "zhang", u8"张三");
  ASSERT_TRUE(a);
  std::string burst;
  for (int i = 0; i < 30; ++i) burst += "hp\r\n";
  a->sendRaw(burst);
  expectServed(*a);
  EXPECT_FALSE(h.logHas("input flood"));
}

TEST(WorldRobustness, TheSameCharacterLoggingInAgainTakesOverTheOldConnection) {
  Harness h;
  auto first = createCharacter(h, "zhang", u8"张三", "pw1");
  ASSERT_TRUE(first);
  auto second = test::logIn(h, "zhang", "pw1");
  ASSERT_TRUE(second);
  EXPECT_TRUE(first->waitClosed());
  EXPECT_TRUE(has(first->received(), G(u8"有人从别处用你的角色连线进来了。")));
  expectServed(*second);
}

}  // namespace
}  // namespace velko::demo
