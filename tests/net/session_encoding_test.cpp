// A UTF-8 site through the whole session: what the server sends reaches the
// terminal and the protocol as GBK, and what the player sends leaves as UTF-8,
// while the telnet commands on both ways stay as they are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/session.h"
#include "net/session_fakes.h"
#include "net/session_log.h"
#include "sites/site_encoding.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using namespace std::string_literals;

class Utf8SessionTest : public ::testing::Test {
 protected:
  Utf8SessionTest() {
    site.frameStartByte = 25;
    site.frameEndByte = 26;
    site.title = "Ulmaren";
    site.encoding = SiteEncoding::Utf8;
    session.seams().dispatchServerMessage = [this](const std::string& m) { messages.push_back(m); };
  }

  std::string screen() const { return terminal.screen() + terminal.queue; }
  bool shown(const std::string& gbkText) const { return screen().find(gbkText) != std::string::npos; }
  void connect() {
    ASSERT_TRUE(session.ConnectToServer(false));
    transport.sent.clear();
  }

  test::TempDir dir;
  IniFile profile{dir.path() / "Velko.ini"};
  SiteRecord site;
  test::FakeTransport transport;
  test::RecordingTerminal terminal;
  test::ManualScheduler scheduler;
  SessionLog log{profile, dir.path(), "VelkoLog.txt", false};
  test::ScriptedLogin login;
  Session session{transport, terminal, scheduler, site, log, login};
  std::vector<std::string> messages;
};

TEST_F(Utf8SessionTest, ReceivedUtf8ArrivesAsGbkWithTelnetAndFramesIntact) {
  connect();
  // "密码：" after IAC WILL ECHO, cut inside "码" by the end of the read.
  const std::string prompt = reinterpret_cast<const char*>(u8"密码：");
  transport.raise(SocketEvent::Data, 0, "\xFF\xFB\x01"s + prompt.substr(0, 4));
  EXPECT_TRUE(session.passwordMode());
  EXPECT_EQ(transport.sent, "\xFF\xFD\x01") << "the telnet answer goes out unconverted";
  transport.raise(SocketEvent::Data, 0, prompt.substr(4));
  EXPECT_TRUE(shown(gbk(u8"密码：")));

  transport.raise(SocketEvent::Data, 0, "\r\n\xFF\xFC\x01\r\n"s);
  EXPECT_FALSE(session.passwordMode());
  EXPECT_TRUE(shown(gbk(u8"guest登录成功!"))) << "WONT ECHO still marks the login";

  // A character GBK cannot hold is one "?"; the frame is cut out as GBK.
  transport.raise(SocketEvent::Data, 0,
                  reinterpret_cast<const char*>(u8"你好，世界😀\r\n\x19statu 中文\x1A" "北门\r\n"));
  EXPECT_TRUE(shown(gbk(u8"你好，世界?\n")));
  EXPECT_TRUE(shown(gbk(u8"北门\n")));
  EXPECT_EQ(messages, (std::vector<std::string>{"\x19statu " + gbk(u8"中文")}));
}

TEST_F(Utf8SessionTest, CommandsLeaveAsUtf8AndEchoAsGbk) {
  connect();
  terminal.interpreted.clear();
  session.SendCommand(gbk(u8"说 你好"), true);
  EXPECT_EQ(transport.sent, reinterpret_cast<const char*>(u8"说 你好\r\n"));
  EXPECT_TRUE(shown(gbk(u8">说 你好")));

  site.encoding = SiteEncoding::Gbk;
  transport.sent.clear();
  session.SendCommand(gbk(u8"说 你好"), false);
  EXPECT_EQ(transport.sent, gbk(u8"说 你好") + "\r\n");
}

}  // namespace
}  // namespace velko
