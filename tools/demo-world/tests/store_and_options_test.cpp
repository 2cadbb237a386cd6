// The players file and the command line.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness.h"
#include "options.h"
#include "player_store.h"

namespace velko::demo {
namespace {

using test::G;

// Checks the players file from both sides, loading hand-written text and reading back what save
// wrote, and then the parsing of command lines into Options. Each store test works in a scratch
// folder of its own. Saved data is checked as raw bytes through this helper and again through a
// second PlayerStore, so the result comes from the disk and not from the first store's memory.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlayerStore, ReadsTheDocumentedLineLayout) {
  test::ScratchFolder folder;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // load opens the file. Fields are split by tabs: id, name, gender, icon, room, password record,
  // inventory, profile.
  std::ofstream(folder.path() / "players.txt", std::ios::binary)
      << "velko-demo-world players 1\n"
      << "zhang\t" << G(u8"张三") << "\tf\t12\tinn\tpbkdf2-sha256$1$00$00\tsword,mantou,sword\t"
      << G(u8"头像=12;") << "\n";
  PlayerStore store(folder.path());
  ASSERT_TRUE(store.load());
  PlayerRecord* r = store.find("zhang");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, G(u8"张三"));
  EXPECT_EQ(r->gender, 'f');
  EXPECT_EQ(r->icon, 12);
  EXPECT_EQ(r->room, "inn");
  EXPECT_EQ(r->passwordRecord, "pbkdf2-sha256$1$00$00");
  // Items are split at commas, with order and duplicates kept: two swords stay two.
  EXPECT_EQ(r->inventory, (std::vector<std::string>{"sword", "mantou", "sword"}));
  EXPECT_EQ(r->profile, G(u8"头像=12;"));
}

TEST(PlayerStore, KeepsLinesItCannotReadAndSurvivesARoundTrip) {
  test::ScratchFolder folder;
  std::ofstream(folder.path() / "players.txt", std::ios::binary)
      << "velko-demo-world players 1\nthis line is damaged\nli\tx\tq\t1\tsquare\th\t\t\n";
  PlayerStore store(folder.path());
  // Unreadable lines do not make load fail; they only give no record. The "li" line is refused
  // too, although it has all eight fields.
  ASSERT_TRUE(store.load());
  EXPECT_EQ(store.size(), 0u);
  PlayerRecord r;
  r.id = "wang";
  r.name = G(u8"王五");
  r.icon = 3;
  r.room = "square";
  r.passwordRecord = "pbkdf2-sha256$1$00$00";
  r.profile = "a\tb\r\nc";  // control bytes never reach the file
  ASSERT_TRUE(store.add(r));
  // The id is taken, so the second add changes nothing and says so.
  EXPECT_FALSE(store.add(r));
  ASSERT_TRUE(store.save());
  std::string text = readFile(folder.path() / "players.txt");
  // Both refused lines are written back unchanged, so saving does not destroy data the store could
  // not understand.
  EXPECT_NE(text.find("this line is damaged\n"), std::string::npos);
  EXPECT_NE(text.find("li\tx\tq\t1\tsquare\th\t\t\n"), std::string::npos);

  PlayerStore again(folder.path());
  ASSERT_TRUE(again.load());
  ASSERT_NE(again.find("wang"), nullptr);
  // The tab, carriage return and line feed are removed: a tab would shift the fields and a line
  // feed would split the record in two.
  EXPECT_EQ(again.find("wang")->profile, "abc");
  // An empty inventory field means no items, not one item with an empty name.
  EXPECT_EQ(again.find("wang")->inventory.size(), 0u);
}

TEST(PlayerStore, AMissingFileIsAnEmptyStore) {
  test::ScratchFolder folder;
  // Not even the folder exists here, and load still reports success.
  PlayerStore store(folder.path() / "not-yet");
  EXPECT_TRUE(store.load());
  EXPECT_EQ(store.size(), 0u);
}

TEST(Options, ReadsEverySwitch) {
  Options o;
  std::string error;
  ASSERT_TRUE(parseOptions({"--port", "7000", "--data", "/tmp/x", "--once", "--test-hooks", "--login-timeout", "5",
                            "--handshake-modulus", "100", "--handshake-identity", "A", "--handshake-platform", "B"},
                           o, error))
      << error;
  EXPECT_EQ(o.server.port, 7000);
  // Without --http-port the icon port follows the game port by one: 7000 gives 7001, as the
  // default 6716 gives 6717.
  EXPECT_EQ(o.server.httpPort, 7001);
  EXPECT_EQ(o.dataFolder, "/tmp/x");
  EXPECT_TRUE(o.server.once);
  EXPECT_TRUE(o.game.testHooks);
  // The switch takes seconds, the option holds milliseconds.
  EXPECT_EQ(o.server.loginTimeoutMs, 5000);
  EXPECT_EQ(o.game.handshake.modulus, 100);
  EXPECT_EQ(o.game.handshake.identity, "A");
  EXPECT_EQ(o.game.handshake.platform, "B");

  Options d;
  ASSERT_TRUE(parseOptions({}, d, error));
  EXPECT_EQ(d.server.port, 6716);
  EXPECT_EQ(d.server.httpPort, 6717);
  EXPECT_FALSE(d.server.once);
  EXPECT_FALSE(d.game.testHooks);
  EXPECT_EQ(d.game.handshake.modulus, 97);

  // -1 stands for a port that is not opened. TLS starts that way, and "--http-port off" below
  // gives the same value.
  EXPECT_EQ(d.server.tlsPort, -1);

  Options off;
  ASSERT_TRUE(parseOptions({"--http-port", "off"}, off, error));
  EXPECT_EQ(off.server.httpPort, -1);

  Options tls;
  ASSERT_TRUE(parseOptions({"--tls-port", "0", "--tls-cert", "c.pem", "--tls-key", "k.pem"}, tls, error));
  // 0 is a real request for a port picked by the system and must not be confused with -1.
  EXPECT_EQ(tls.server.tlsPort, 0);
  EXPECT_EQ(tls.server.tlsCertificateFile, "c.pem");
  EXPECT_EQ(tls.server.tlsKeyFile, "k.pem");
}

TEST(Options, RefusesBadValues) {
  // One fault per command line: a missing or empty value, no number, a number out of range, an
  // unknown switch. The modulus 101 is just past the accepted 100, and -1 is refused as input
  // although it marks a closed port inside Options.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--port"}, {"--port", "x"}, {"--port", "70000"}, {"--handshake-modulus", "101"},
           {"--handshake-modulus", "0"}, {"--data", ""}, {"--bogus"}, {"--login-timeout", "0"},
           {"--tls-port", "-1"}, {"--tls-port"}, {"--tls-cert", ""}}) {
    Options o;
    // A new string each round, so a message left from the round before cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(parseOptions(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace velko::demo
