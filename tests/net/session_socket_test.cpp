// The session over a real TCP connection to a scripted server on 127.0.0.1.
#include "net/session_socket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/session.h"
#include "net/session_fakes.h"
#include "net/session_log.h"
#include "net/session_test_server.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/poll_reactor.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using namespace std::string_literals;

// Seven telnet commands of three bytes each, three DO and then four WILL. ScriptedConversation
// sends them ahead of the first text, so the client has to take them out of the stream.
const std::string lpmudOpening = "\xFF\xFD\x18\xFF\xFD\x1F\xFF\xFD\x27\xFF\xFB\x56\xFF\xFB\x46\xFF\xFB\x2A\xFF\xFB\x5A"s;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Timers run on the ManualScheduler and sockets on the PollReactor, so a test moves the two
// separately: scheduler.advance() moves the timers' time, while the wait helpers run the reactor
// until their text has come.
class SessionSocketTest : public ::testing::Test {
 protected:
  SessionSocketTest() {
    site.frameStartByte = 25;
    site.frameEndByte = 26;
    login.answer = {"127.0.0.1", static_cast<unsigned>(server.port()), "guest", "secret", LoginMode::Login};
    session.seams().dispatchServerMessage = [this](const std::string& m) { messages.push_back(m); };
    log.Start();
  }

  std::string screen() const { return terminal.screen() + terminal.queue; }
  // Counts over everything shown since the fixture was built, so text that an earlier connection
  // already printed needs a higher `times`.
  bool waitForScreen(const std::string& text, std::size_t times = 1) {
    return reactor.runUntil([&] { return count(screen(), text) >= times; });
  }
  bool waitForServer(const std::string& text) {
    return reactor.runUntil([&] { return server.received().find(text) != std::string::npos; });
  }
  // ConnectToServer returns true as soon as the attempt has started; the success message needs the
  // reactor to run. A failed ASSERT here leaves only this helper, and the calling test goes on.
  void connect() {
    ASSERT_TRUE(server.listening());
    ASSERT_TRUE(session.ConnectToServer(false));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(waitForScreen(gbk(u8"与服务器建立连接成功!")));
  }
  // Sends one block and runs the client until `tail` has reached the screen.
  void serve(const std::string& block, const std::string& tail) {
    ASSERT_TRUE(server.send(block));
    // The tail has to be new to the screen, since a text that is already there ends the wait at
    // once. On failure at most the last 200 bytes are printed.
    ASSERT_TRUE(waitForScreen(tail)) << "screen so far: " << screen().substr(screen().size() > 200 ? screen().size() - 200 : 0);
  }
  std::string logText() const {
    std::ifstream in(dir.path() / "VelkoLog.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Declaration order matters: later members are built from earlier ones, and the session, which
  // uses nearly all of them, is destroyed before them.
  test::TempDir dir;
  IniFile profile{dir.path() / "Velko.ini"};
  SiteRecord site;
  test::PollReactor reactor;
  test::ManualScheduler scheduler;
  test::SessionTestServer server;
  SessionSocket socket{reactor};
  test::RecordingTerminal terminal;
  SessionLog log{profile, dir.path(), "VelkoLog.txt", true};
  test::ScriptedLogin login;
  Session session{socket, terminal, scheduler, site, log, login};
  std::vector<std::string> messages;
};

TEST_F(SessionSocketTest, ScriptedConversation) {
  connect();

  const std::string welcome = "\x1b[1;32m" + gbk(u8"欢迎光临") + "\x1b[2;37;0m";
  const std::string namePrompt = gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)：");
  serve(lpmudOpening + welcome + "\r\n" + namePrompt, namePrompt);
  EXPECT_NE(screen().find(welcome + "\n" + namePrompt), std::string::npos);

  // The prompt's row stays open until the answer ends it.
  session.SendCommand("guest", true);
  ASSERT_TRUE(waitForServer("guest\r\n"));
  EXPECT_NE(screen().find(namePrompt + "\n\033[1;31m>guest\033[0m\n"), std::string::npos);

  const std::string passwordPrompt = gbk(u8"这个角色已经存在，请输入该角色的密码：");
  // WILL ECHO follows the prompt, and the WONT ECHO sent after the password is what brings up the
  // login success line with the user's name.
  serve(passwordPrompt + "\xFF\xFB\x01", passwordPrompt);
  session.SendCommand("secret", false);
  ASSERT_TRUE(waitForServer("secret\r\n"));
  serve("\xFF\xFC\x01\r\n", "guest" + gbk(u8"登录成功!") + "\n");

  // A framed message split over two reads is dispatched once, whole.
  // The text around it stays one line, in its place.
  serve("text\x19ptext hel", "text");
  EXPECT_TRUE(messages.empty());
  // The literal is split after \x1A because the a and f of "after" are hex digits and would be
  // read as part of the escape.
  serve("lo\x1A" "after\r\n", "textafter\n");
  EXPECT_EQ(messages, (std::vector<std::string>{"\x19ptext hello"}));

  // The s suffix keeps the NUL bytes in the string; the client drops them, so "ab" arrives joined.
  serve("a\0b\0\r\n"s, "ab\n");

  // Reads are 4,096 bytes: the read boundary cuts a character, an escape
  // sequence and a telnet command. No byte is lost and none is reordered, and
  // a line cut anywhere is shown whole.
  serve(std::string(4095, 'x') + gbk(u8"你") + "\r\n", "\xE3\n");
  // 4095 x's and the first byte of the two-byte character fill 4096 bytes, which leaves its second
  // byte, 0xE3, for the next read.
  EXPECT_NE(screen().find(std::string(4095, 'x') + gbk(u8"你") + "\n"), std::string::npos);
  // 4094 bytes, ESC and [ make 4096, so the 31m of the colour code comes with the next read.
  serve(std::string(4094, 'y') + "\x1b[31mred\x1b[0m\r\n", "red\x1b[0m\n");
  EXPECT_NE(screen().find(std::string(4094, 'y') + "\x1b[31mred\x1b[0m\n"), std::string::npos);
  serve(std::string(4095, 'z') + "\xFF\xFB\x01" + "ok\r\n", "ok\n");
  EXPECT_NE(screen().find(std::string(4095, 'z') + "ok\n"), std::string::npos);

  EXPECT_EQ(screen().find('\xFF'), std::string::npos) << "no telnet byte reached the terminal";
  EXPECT_EQ(count(screen(), gbk(u8"与服务器建立连接成功!")), 1u);

  server.closeConnection();
  ASSERT_TRUE(waitForScreen(gbk(u8"与服务器的连接已经断开!")));
  EXPECT_FALSE(session.IsConnected());
  EXPECT_FALSE(socket.isOpen());

  const std::string logged = logText();
  EXPECT_NE(logged.find(welcome + "\r\n"), std::string::npos);
  EXPECT_NE(logged.find("\033[1;31m>guest\033[0m\r\n"), std::string::npos);
  EXPECT_NE(logged.find(gbk(u8"与服务器的连接已经断开!") + "\r\n"), std::string::npos);
  EXPECT_EQ(logged.find("secret"), std::string::npos) << "the password is never logged";
  EXPECT_EQ(screen().find("secret"), std::string::npos) << "nor shown";
}

TEST_F(SessionSocketTest, RefusedConnectionIsAConnectionErrorOnly) {
  login.answer.port = static_cast<unsigned>(test::refusedPort());
  session.ConnectToServer(false);
  ASSERT_TRUE(waitForScreen(gbk(u8"与服务器的连接已经断开!")));
  EXPECT_NE(screen().find(gbk(u8"连接错误!")), std::string::npos);
  EXPECT_EQ(screen().find(gbk(u8"与服务器建立连接成功!")), std::string::npos);
  EXPECT_FALSE(session.IsConnected());
  EXPECT_FALSE(socket.isOpen());
}

// No wait helper is called: both messages have to be on the screen by the time ConnectToServer
// returns.
TEST_F(SessionSocketTest, AttemptThatCannotStartIsReportedAtOnce) {
  login.answer.port = 0;
  EXPECT_FALSE(session.ConnectToServer(false));
  EXPECT_NE(screen().find(gbk(u8"连接错误!")), std::string::npos);
  EXPECT_NE(screen().find(gbk(u8"与服务器的连接已经断开!")), std::string::npos);
  EXPECT_TRUE(session.canLogin());
}

TEST_F(SessionSocketTest, ReconnectReachesTheSameServerThirtySecondsLater) {
  connect();
  session.ScheduleReconnect();
  ASSERT_TRUE(reactor.runUntil([&] { return server.clientClosed(); }) || server.clientClosed());
  scheduler.advance(29999);
  EXPECT_FALSE(session.IsConnected());
  scheduler.advance(1);
  ASSERT_TRUE(server.accept());
  ASSERT_TRUE(waitForScreen(gbk(u8"与服务器建立连接成功!"), 2));
  EXPECT_EQ(login.offered.size(), 1u) << "a reconnect shows no dialog";
  serve("again\r\n", "again\n");
  session.SendCommand("look", false);
  ASSERT_TRUE(waitForServer("look\r\n"));
}

TEST_F(SessionSocketTest, SilentServerTimesOutAfterFiftySeconds) {
  connect();
  // Being connected does not stop the timeout as long as the server sends nothing; the limit falls
  // on 49999 + 1 = 50000 ms.
  scheduler.advance(49999);
  EXPECT_TRUE(session.IsConnected());
  scheduler.advance(1);
  EXPECT_NE(screen().find(gbk(u8"连接服务器超时!")), std::string::npos);
  EXPECT_FALSE(session.IsConnected());
  EXPECT_TRUE(reactor.runUntil([&] { return server.clientClosed(); }) || server.clientClosed());
}

TEST_F(SessionSocketTest, HttpProxyConnectionSaysConnectedOnceAndKeepsTheGameText) {
  socket.SetProxy(4, "127.0.0.1", server.port());
  // The lookup fails, so the proxy has to be given the name itself, and the CONNECT line checked
  // below carries game.example and not an address.
  socket.setNameResolver([](const std::string&, std::uint32_t&) { return false; });
  login.answer.host = "game.example";
  login.answer.port = 4000;
  ASSERT_TRUE(session.ConnectToServer(false));
  // The game server's name is looked up first, on a thread of its own.
  ASSERT_TRUE(reactor.runUntil([&] { return server.accept(std::chrono::milliseconds(0)); }));
  ASSERT_TRUE(waitForServer("\r\n\r\n"));
  EXPECT_EQ(server.received().rfind("CONNECT game.example:4000 HTTP/1.1\r\n", 0), 0u);
  // The proxy's answer and the first game text share one block: the head up to the blank line must
  // be taken off and the rest handed on.
  serve("HTTP/1.1 200 Connection established\r\n\r\nwelcome\r\n", "welcome\n");
  EXPECT_EQ(count(screen(), gbk(u8"与服务器建立连接成功!")), 1u);
  EXPECT_LT(screen().find(gbk(u8"与服务器建立连接成功!")), screen().find("welcome"));
}

struct Socks4Case {
  const char* name;
  unsigned char code;
  bool connected;
};

class SessionSocks4 : public SessionSocketTest, public ::testing::WithParamInterface<Socks4Case> {};

TEST_P(SessionSocks4, ConnectedOnlyWhenTheProxyGrants) {
  socket.SetProxy(1, "127.0.0.1", server.port());
  login.answer.port = 4000;
  ASSERT_TRUE(session.ConnectToServer(false));
  ASSERT_TRUE(server.accept());
  // A SOCKS4 request has at least 9 bytes: version, command, two for the port, four for the
  // address and the NUL that ends the user id.
  ASSERT_TRUE(reactor.runUntil([&] { return server.received().size() >= 9; }));
  // The length is given because the literal starts with a NUL, which would otherwise make the
  // string empty.
  std::string reply("\x00\x00\x00\x00\x00\x00\x00\x00", 8);
  reply[1] = static_cast<char>(GetParam().code);
  ASSERT_TRUE(server.send(reply));
  // The proxy has accepted the TCP connection in both cases, so that alone must not count as
  // connected; byte 1 of the reply decides, 90 for granted and 91 for rejected.
  const std::string done = GetParam().connected ? gbk(u8"与服务器建立连接成功!") : gbk(u8"与服务器的连接已经断开!");
  ASSERT_TRUE(waitForScreen(done));
  EXPECT_EQ(count(screen(), gbk(u8"与服务器建立连接成功!")), GetParam().connected ? 1u : 0u);
  EXPECT_EQ(count(screen(), gbk(u8"连接错误!")), GetParam().connected ? 0u : 1u);
  EXPECT_EQ(session.IsConnected(), GetParam().connected);
}

INSTANTIATE_TEST_SUITE_P(Replies, SessionSocks4,
                         ::testing::Values(Socks4Case{"Granted", 90, true}, Socks4Case{"Rejected", 91, false}),
                         [](const ::testing::TestParamInfo<Socks4Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko
