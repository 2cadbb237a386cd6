// The server's framed messages through the whole client: the handshake and
// the version answered on the wire without an echo, an alert in a notice
// window of its own (or in the terminal while the login dialog is open), an
// unknown code shown, and a server menu that arrives unasked opening at the
// pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "common/text_codec.h"
#include "e2e/connected_fixture.h"
#include "platform/qt/qt_text.h"
#include "protocol/ui/notice_window.h"

namespace velko::e2e {
namespace {

std::string framed(const std::string& body) { return "\x19" + body + "\x1a"; }

NoticeWindow* openNotice() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* n = qobject_cast<NoticeWindow*>(w); n && n->isVisible()) return n;
  return nullptr;
}

QString noticeText(NoticeWindow* notice) {
  QString all;
  for (QLabel* label : notice->findChildren<QLabel*>()) all += label->text();
  return all;
}

using Protocol = ConnectedClientTest;

TEST_F(Protocol, TheHandshakeAndTheVersionAreAnsweredOnTheWireWithoutAnEcho) {
  // 0x01 + 0x02 + 0xC8 + 0xFE = 457, and 457 mod 97 = 69 (0xFF would be telnet's IAC).
  server.send(framed("connect \x01\x02\xc8\xfe") + framed("version"));
  ASSERT_TRUE(waitUntil([&] { return server.received("2060"); }));
  EXPECT_NE(server.rawReceived().find("692060:Velko-Linux\r\n"), std::string::npos) << server.rawReceived();
  EXPECT_NE(server.rawReceived().find("\r\n2060\r\n"), std::string::npos);
  EXPECT_FALSE(client->ringContains("2060")) << "the answers are not echoed";
}

TEST_F(Protocol, AnAlertOpensANoticeWindowThatTheCommandInputGetsTheKeysBackFrom) {
  server.send(framed("alert " + gbk(u8"注意$$第二行")));
  ASSERT_TRUE(waitUntil([] { return openNotice() != nullptr; }));
  NoticeWindow* notice = openNotice();
  EXPECT_FALSE(notice->isModal());
  EXPECT_TRUE(noticeText(notice).contains(toQString(gbk(u8"注意"))));
  EXPECT_TRUE(noticeText(notice).contains(toQString(gbk(u8"第二行"))));
  notice->close();
  ASSERT_TRUE(waitUntil([&] { return openNotice() == nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == client->inputTarget(); }));
}

TEST_F(Protocol, WhileTheLoginDialogIsOpenAnAlertGoesToTheTerminal) {
  QDialog login;
  login.setWindowTitle(toQString(gbk(u8"登录到服务器")));
  login.show();
  server.send(framed("alert " + gbk(u8"服务器将在五分钟后重启$$请保存")) + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(gbk(u8"请保存")); }));
  EXPECT_TRUE(client->ringHasLine(gbk(u8"服务器将在五分钟后重启")));
  EXPECT_EQ(openNotice(), nullptr);
}

TEST_F(Protocol, UnknownCodesAndTheClientsOwnChatTextAreShownInTheTerminal) {
  server.send(framed("abcde xyz") + framed("cchat" + gbk(u8"有人进来了。")) + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(gbk(u8"错误命令:") + "abcde xyz"); }));
  EXPECT_TRUE(waitUntil([&] { return client->ringContains(gbk(u8"有人进来了。")); }));
}

TEST_F(Protocol, AServerMenuThatComesUnaskedOpensAtThePointerAndRunsItsCommand) {
  server.send(framed("mbadd " + gbk(u8"看看$U;look $u")) + framed("mbegin " + gbk(u8"长剑") + ";sword 2") +
              framed("mbase 1,") + framed("mitem " + gbk(u8"拿起;get $u")) + framed("mendd"));
  ASSERT_TRUE(waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), toQString(gbk(u8"看看长剑")));
  menu->actions()[1]->trigger();
  menu->close();
  ASSERT_TRUE(waitUntil([&] { return server.received("get sword 2"); }));
}

}  // namespace
}  // namespace velko::e2e
