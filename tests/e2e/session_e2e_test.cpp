// The client started as `velko host:port`: it reaches that server through
// the login dialog, shows the server's coloured GBK text in the terminal,
// sends what is typed with CR LF and echoes it in bright red; telnet
// commands, NUL bytes, framed messages and reads cut anywhere never reach
// the screen; the session log toggle writes the shown text to its file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


#include <QAction>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "commands/direction_pad.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "net/session.h"
#include "shell/ui/main_frame.h"
#include "support/temp_dir.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A client on the command line's server, connected and past its greeting.
class CommandLineClient : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_unique<RunningClient>(dir.path(), server.address(), LoginAnswer{});
    ASSERT_TRUE(client->startAndLogIn());
    ASSERT_TRUE(waitUntil([&] { return server.clientConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(gbk(u8"与服务器建立连接成功!")); }))
        << ::testing::PrintToString(client->plainRingLines()) << client->app().view()->buffer().queue();
  }
  void TearDown() override {
    if (client) {
      EXPECT_EQ(client->unexpectedDialogs(), std::vector<std::string>{});
    }
    client.reset();
  }

  // Sends one block and waits until the line that opens it is on the screen,
  // so the next block comes in a read of its own.
  void sendBlock(const std::string& openingLine, const std::string& rest) {
    server.send(openingLine + "\r\n" + rest);
    ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(openingLine); })) << openingLine;
  }

  test::TempDir dir;
  ScriptedServer server;
  std::unique_ptr<RunningClient> client;
};

TEST_F(CommandLineClient, ReachesTheNamedServerAndShowsItsColouredText) {
  ASSERT_EQ(client->loginDialogs().size(), 1u);
  EXPECT_EQ(client->loginDialogs()[0].host, "127.0.0.1");
  EXPECT_EQ(client->loginDialogs()[0].port, static_cast<unsigned>(server.port()));
  EXPECT_TRUE(client->app().session()->IsConnected());

  const std::string welcome = gbk(u8"欢迎来到乌尔马伦，旅行者。");
  const std::string guard = gbk(u8"城门守卫") + "(Guard)";
  server.send("\033[1;33m" + welcome + "\033[0m\r\n\033[32m" + guard + "\033[0m\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(guard); }));
  EXPECT_TRUE(client->ringHasLine(welcome));
  // The colours are kept in the ring for painting, not shown as text.
  EXPECT_TRUE(client->ringContains("\033[1;33m" + welcome));
  EXPECT_TRUE(client->ringContains("\033[32m" + guard));
}

TEST_F(CommandLineClient, ATypedLineGoesOutWithCrLfAndIsEchoedInBrightRed) {
  client->typeLine("look");
  ASSERT_TRUE(waitUntil([&] { return server.received("look"); }));
  EXPECT_NE(server.rawReceived().find("look\r\n"), std::string::npos);
  EXPECT_TRUE(client->ringContains("\033[1;31m>look\033[0m"));

  client->typeLine("say hi");
  ASSERT_TRUE(waitUntil([&] { return server.received("say hi"); }));
  EXPECT_TRUE(client->ringContains("\033[1;31m>say hi\033[0m"));
}

TEST_F(CommandLineClient, TelnetCommandsAndNulBytesNeverReachTheScreen) {
  // The opening of a real Chinese LPMud server, then negotiation inside text.
  const std::string opening = "\xff\xfd\x18\xff\xfd\x1f\xff\xfd\x27\xff\xfb\x56\xff\xfb\x46\xff\xfb\x2a\xff\xfb\x5a";
  const std::string first = gbk(u8"这里是乌尔马伦的城门。");
  server.send(opening + first + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(first); }));

  const std::string mixed = gbk(u8"东边") + "\xff\xf9" + gbk(u8"是一条") + "\xff\xfa\x18\x01\xff\xf0" + gbk(u8"小路");
  server.send(mixed + "\r\n" + "a\0b\0\0c\0\r\n"s);
  server.send("na\0me\xff\xf1\xff\xef\r\n"s);
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("name"); }));
  EXPECT_TRUE(client->ringHasLine(gbk(u8"东边是一条小路")));
  EXPECT_TRUE(client->ringHasLine("abc"));

  // A command cut by the end of a read is completed by the next read. The
  // text before the cut is shown at once, as a prompt is, and the text after
  // the command completes its line.
  sendBlock("cut-one", "before\xff");
  server.send("\xfb\x01" "after\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("beforeafter"); }));
  sendBlock("cut-two", "x\xff\xfa\x1f\x00\x50"s);
  server.send("\x00\x18\xff\xf0y\r\n"s);
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("xy"); }));

  for (const std::string& line : client->ringLines()) {
    EXPECT_EQ(line.find('\xff'), std::string::npos) << line;
    EXPECT_EQ(line.find('\0'), std::string::npos) << line;
  }
}

TEST_F(CommandLineClient, FramedMessagesSplitAcrossReadsAreCutOutOfTheText) {
  std::vector<std::string> messages;
  auto previous = client->app().session()->seams().dispatchServerMessage;
  client->app().session()->seams().dispatchServerMessage = [&](const std::string& m) {
    messages.push_back(m);
    if (previous) previous(m);
  };
  sendBlock("frame-one", gbk(u8"前面") + "\x19" + "alert hi");
  server.send("$$there\x1a" + gbk(u8"后面") + "\r\n");
  // The text around the message stays one line, in its place.
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(gbk(u8"前面后面")); }));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "\x19" "alert hi$$there");

  // A frame whose end byte comes two reads later, then text on the same read.
  const SessionReceiver& receiver = client->app().session()->receiver();
  sendBlock("frame-two", "\x19" "ab");
  server.send("cd");
  ASSERT_TRUE(waitUntil([&] { return receiver.frameSoFar() == "\x19" "abcd"; }));
  server.send("ef\x1a" "tail\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("tail"); }));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "\x19" "abcdef");
  for (const std::string& line : client->plainRingLines()) {
    EXPECT_EQ(line.find('\x19'), std::string::npos) << line;
    EXPECT_EQ(line.find("alert"), std::string::npos) << line;
  }
}

// The room's exits reach the direction pad from their framed message.
TEST_F(CommandLineClient, TheRoomsExitsReachTheDirectionPad) {
  server.send("\x19" "bnway north;south;\x1a" "here\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("here"); }));
  EXPECT_EQ(client->app().pad()->exitsText(), "north;south;");
  EXPECT_TRUE(client->app().pad()->exitFlag(Compass::North));
  EXPECT_FALSE(client->app().pad()->exitFlag(Compass::East));
}

// Reads are 4 KiB: blocks of exactly that size cut a GBK character, then an
// escape sequence, at the boundary. Each block is rows of coloured text and a
// line of dots that the cut piece ends; the next read finishes that line.
struct CutBlock {
  std::string bytes;
  std::string dots;
  int rows = 0;
};

CutBlock blockOf4KiB(const std::string& row, const std::string& cutPiece) {
  CutBlock b;
  while (b.bytes.size() + row.size() + cutPiece.size() + 1 <= 4096) {
    b.bytes += row;
    ++b.rows;
  }
  b.dots.assign(4096 - b.bytes.size() - cutPiece.size(), '.');
  b.bytes += b.dots + cutPiece;
  return b;
}

TEST_F(CommandLineClient, ReadBoundariesCuttingCharactersAndEscapesLoseNothing) {
  const std::string grass = gbk(u8"山坡上长满了青草和野花");
  const std::string row = "\033[36m" + grass + "\033[0m\r\n";
  const std::string lake = gbk(u8"湖");
  CutBlock character = blockOf4KiB(row, lake.substr(0, 1));
  ASSERT_EQ(character.bytes.size(), 4096u);
  server.send(character.bytes + lake.substr(1) + gbk(u8"边的小屋") + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(character.dots + gbk(u8"湖边的小屋")); }));

  CutBlock escape = blockOf4KiB(row, "\033[1;3");
  ASSERT_EQ(escape.bytes.size(), 4096u);
  server.send(escape.bytes + "1m" + gbk(u8"红色的字") + "\033[0m\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(escape.dots + gbk(u8"红色的字")); }));
  EXPECT_TRUE(client->ringContains("\033[1;31m" + gbk(u8"红色的字")));

  const std::vector<std::string> plain = client->plainRingLines();
  const auto rows = std::count(plain.begin(), plain.end(), grass);
  EXPECT_EQ(rows, character.rows + escape.rows);
}

TEST_F(CommandLineClient, TheLogToggleWritesTheShownTextToTheLogFile) {
  const fs::path log = dir.path() / "VelkoLog.txt";
  QAction* toggle = client->app().frame()->action(MenuKey::Log);
  ASSERT_NE(toggle, nullptr);
  ASSERT_FALSE(toggle->isChecked());
  toggle->trigger();
  EXPECT_TRUE(toggle->isChecked());

  const std::string logged = gbk(u8"小贩向你吆喝：“新鲜的鱼！”");
  server.send("\033[33m" + logged + "\033[0m\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(logged); }));
  client->typeLine("buy fish");
  ASSERT_TRUE(waitUntil([&] { return server.received("buy fish"); }));
  toggle->trigger();
  EXPECT_FALSE(toggle->isChecked());
  server.send(std::string("not logged\r\n"));
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("not logged"); }));

  const std::string contents = readFile(log);
  EXPECT_NE(contents.find("Log On"), std::string::npos);
  EXPECT_NE(contents.find(logged), std::string::npos);
  EXPECT_NE(contents.find(">buy fish"), std::string::npos);
  EXPECT_EQ(contents.find("not logged"), std::string::npos);
}

// The menu items and the buttons follow the connection the moment it opens
// or closes, without a menu being opened or the clock ticking.
TEST_F(CommandLineClient, TheFramesItemsFollowTheConnectionAtOnce) {
  CMainFrame& frame = *client->app().frame();
  auto enabled = [&](MenuKey key) {
    QAction* a = frame.action(key);
    return a != nullptr && a->isEnabled();
  };
  EXPECT_FALSE(enabled(MenuKey::Login));
  EXPECT_TRUE(enabled(MenuKey::Look)) << "a quick command";
  EXPECT_TRUE(enabled(MenuKey::TimerDialog)) << "an item of the automation";
  server.hangUp();
  ASSERT_TRUE(waitUntil([&] { return !client->app().session()->IsConnected(); }));
  EXPECT_TRUE(enabled(MenuKey::Login));
  EXPECT_FALSE(enabled(MenuKey::Look));
  EXPECT_FALSE(enabled(MenuKey::TimerDialog));
}

TEST_F(CommandLineClient, AFrameCutByAHangUpDoesNotSwallowTheNextConnection) {
  sendBlock("before-the-cut", "\x19" "half a frame");
  ASSERT_TRUE(waitUntil([&] { return !client->app().session()->receiver().frameSoFar().empty(); }));
  server.hangUp();
  ASSERT_TRUE(waitUntil([&] { return !client->app().session()->IsConnected(); }));
  EXPECT_TRUE(client->ringHasLine(gbk(u8"与服务器的连接已经断开!")));

  QAction* login = client->app().frame()->action(MenuKey::Login);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(login->isEnabled());
  login->trigger();
  ASSERT_EQ(client->loginDialogs().size(), 2u);
  ASSERT_TRUE(waitUntil([&] { return server.connections() == 2 && server.clientConnected(); }));
  server.send(gbk(u8"新的连接，新的开始。") + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(gbk(u8"新的连接，新的开始。")); }));
}

// A port where nobody listens: the attempt fails and says so.
TEST(RefusedConnection, ShowsTheConnectionErrorAndLeavesTheSessionClosed) {
  test::TempDir dir;
  // A port held bound but not listening: a connection to it is refused, and
  // no other test running at the same time can take it meanwhile.
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(held, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{held};
  RunningClient client(dir.path(), "127.0.0.1:" + std::to_string(port), LoginAnswer{});
  ASSERT_TRUE(client.startAndLogIn());
  ASSERT_TRUE(waitUntil([&] { return client.ringHasLine(gbk(u8"连接错误!")); }))
      << ::testing::PrintToString(client.plainRingLines());
  EXPECT_TRUE(client.ringHasLine(gbk(u8"与服务器的连接已经断开!")));
  EXPECT_FALSE(client.app().session()->IsConnected());
  EXPECT_TRUE(client.app().frame()->action(MenuKey::Login)->isEnabled());
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velko::e2e
