// Whatever a server sends, the wired client stays up: seeded random blocks
// mixing GBK text, half characters, colour sequences cut anywhere, telnet
// commands, frame bytes and control bytes go through the whole receive road,
// the triggers, the auto-login and the terminal, and the client still sends
// what the player types afterwards.
#include <gtest/gtest.h>

#include <random>

#include "automation/automation.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

std::string randomBlock(std::mt19937& rng) {
  static const std::string pieces[] = {
      "\x1b[1;31m", "\x1b[", "31m", "\x1b[2;37;0m", "\x1b[K", "\x1b[256D", "\xff\xfb\x01", "\xff\xfc\x01",
      "\xff\xfa\x18", "\xff\xf0", "\xff\xff", "\xff", "\x19", "\x1a", "\x19lbadd0 x;\x1a", "\x19" "bnway north;",
      "\r\n", "\n", "\r", "\t", "\b", "\a", std::string(1, '\0'), "\xd6\xd0", "\xd6", "\xd0", "[", "http://",
      "look", std::string(300, 'x'),
  };
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(1, 60);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string block;
  for (int i = count(rng); i > 0; --i) {
    if (byte(rng) < 40) block += static_cast<char>(byte(rng));
    else block += pieces[pick(rng)];
  }
  return block;
}

TEST(Garbage, RandomServerOutputNeverBringsTheClientDown) {
  test::TempDir dir;
  ScriptedServer server;
  RunningClient client(dir.path(), server.address(), LoginAnswer{});
  ASSERT_TRUE(client.startAndConnect(server));
  client.app().automation()->SetTriggersEnabled(true);

  for (unsigned seed : {2060u, 1u, 2u, 3u, 4u}) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 400; ++i) {
      server.send(randomBlock(rng));
      if (i % 20 == 0) waitUntil([] { return false; }, 5);  // let the client read as it goes
    }
    // Close whatever the garbage left open: a subnegotiation (IAC SE), a frame
    // (its end byte), a colour, a line.
    const std::string end = "END-OF-GARBAGE-" + std::to_string(seed);
    server.send("\xff\xf0\x1a\x1b[0m\r\n" + end + "\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.ringContains(end); }, 20000)) << "seed " << seed;
  }

  client.typeLine("look");
  EXPECT_TRUE(waitUntil([&] { return server.received("look"); }));
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velko::e2e
