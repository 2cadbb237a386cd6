// A game that speaks UTF-8, chosen from "mud.dat" with its "encoding=UTF-8":
// its Chinese text reaches the ring as the same GBK text a GBK game's would,
// the client's own login answers and typed commands reach it as UTF-8, and
// the telnet negotiation on the way is untouched.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <fstream>

#include "commands/ui/command_input_box.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "sites/site_encoding.h"
#include "sites/site_record.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

using namespace std::string_literals;

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(Utf8Site, PlaysAsAGbkSiteDoes) {
  test::TempDir dir;
  ScriptedServer server;
  std::ofstream(dir.path() / "mud.dat", std::ios::binary)
      << "[mud]\r\nmudnum=1\r\nmud0=Hanyu;" << server.address() << "\r\n[Hanyu]\r\ntitle=Hanyu\r\nencoding=UTF-8\r\n";
  LoginAnswer answer{"tester", "pw1234", "127.0.0.1", static_cast<unsigned>(server.port()), false};
  RunningClient client(dir.path(), "", answer);
  ASSERT_TRUE(client.startAndConnect(server));
  ASSERT_EQ(client.app().site().encoding, SiteEncoding::Utf8);

  // The name prompt, in UTF-8 and cut inside a character, is still the
  // site's (GBK) prompt to the auto-login.
  const std::string greeting = utf8(u8"\033[1;32m欢迎来到汉语世界！😀\033[0m\r\n");
  const std::string prompt = utf8(u8"您的英文名字(新玩家可以选择一喜欢的名字)：");
  server.send(greeting + prompt.substr(0, 7));
  ASSERT_TRUE(waitUntil([&] { return client.ringHasLine(gbk(u8"欢迎来到汉语世界！?")); }))
      << ::testing::PrintToString(client.plainRingLines());
  server.send(prompt.substr(7));
  ASSERT_TRUE(waitUntil([&] { return server.received("tester"); }));
  server.send(utf8(u8"这个角色已经存在，请输入该角色的密码：") + "\xff\xfb\x01");
  ASSERT_TRUE(waitUntil([&] { return server.received("pw1234"); }));
  EXPECT_NE(server.rawReceived().find("\xff\xfd\x01"), std::string::npos) << "the echo was not taken";
  server.send("\xff\xfc\x01\r\n" + utf8(u8"你连线进入了汉语世界。\r\n"));
  ASSERT_TRUE(waitUntil([&] { return client.ringHasLine(gbk(u8"你连线进入了汉语世界。")); }));
  EXPECT_TRUE(client.ringContains("\033[1;32m" + gbk(u8"欢迎来到汉语世界！?")));

  // A typed Chinese command leaves as UTF-8 and is echoed as the player wrote it.
  QWidget* target = client.inputTarget();
  client.app().inputBox()->lineEdit()->insert(QStringLiteral(u"说 你好"));
  QTest::keyClick(target, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return server.received(utf8(u8"说 你好")); }))
      << ::testing::PrintToString(server.lineTexts());
  EXPECT_TRUE(client.ringContains("\033[1;31m>" + gbk(u8"说 你好") + "\033[0m"));
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velko::e2e
