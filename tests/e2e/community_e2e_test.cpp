// Two players of the demo world write to each other: the client's player
// (alice) and a second player over a plain connection (bob), who types what
// the client would send. A client in this process is the only one there can
// be (it installs an application-wide key filter and a style sheet), so the
// other side of the conversation is the world's own protocol, checked byte
// for byte where it arrives.
//
// With VELKO_E2E_SHOTS set to a folder the screen is saved there as PNG
// pictures (run under Xvfb with QT_QPA_PLATFORM=xcb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "community.h"
#include "common/text_codec.h"
#include "e2e/demo_world.h"
#include "e2e/running_client.h"
#include "platform/qt/qt_text.h"
#include "protocol/player_lists.h"
#include "protocol/ui/chat_window.h"
#include "protocol/ui/player_list_panel.h"
#include "protocol/ui/qq_info.h"
#include "shell/ui/main_frame.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

void shot(const char* name) {
  const char* folder = std::getenv("VELKO_E2E_SHOTS");
  if (!folder) return;
  // Let the X server paint the windows that just changed before they are read back.
  QTest::qWait(300);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) screen->grabWindow(0).save(QString::fromStdString((fs::path(folder) / name).string() + ".png"));
}

// Every text the window's fields show, for finding a profile's values.
QString allFieldText(QWidget* window) {
  QString all;
  for (QLineEdit* e : window->findChildren<QLineEdit*>()) all += e->text() + "\n";
  for (QTextEdit* e : window->findChildren<QTextEdit*>()) all += e->toPlainText() + "\n";
  for (QPlainTextEdit* e : window->findChildren<QPlainTextEdit*>()) all += e->toPlainText() + "\n";
  return all;
}

CQQinfo* openProfile() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* q = qobject_cast<CQQinfo*>(w); q && q->isVisible()) return q;
  return nullptr;
}

// A double-click as the window system delivers it: press, release, double-click, release.
void doubleClick(QWidget* widget, QPoint at) {
  const QPointF local(at);
  const QPointF global(widget->mapToGlobal(at));
  const struct {
    QEvent::Type type;
    Qt::MouseButtons buttons;
  } steps[] = {{QEvent::MouseButtonPress, Qt::LeftButton},
               {QEvent::MouseButtonRelease, Qt::NoButton},
               {QEvent::MouseButtonDblClick, Qt::LeftButton},
               {QEvent::MouseButtonRelease, Qt::NoButton}};
  for (const auto& step : steps) {
    QMouseEvent e(step.type, local, global, Qt::LeftButton, step.buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
  }
}

bool hasEntry(const PlayerListView& view, const std::string& text) {
  for (const auto& e : view.entries)
    if (e.text == text) return true;
  return false;
}

TEST(Community, TwoPlayersWriteToEachOtherAndKeepTheirListsHistoryAndProfiles) {
  test::TempDir dir;
  DemoWorld world(dir.path() / "world");
  ASSERT_NE(world.port(), 0);
  ASSERT_TRUE(createCharacter(world.port(), "alice", "pw1234", gbk(u8"阿丽")));
  ASSERT_TRUE(createCharacter(world.port(), "bob", "pw5678", gbk(u8"阿波")));
  WorldPeer bob;
  ASSERT_TRUE(bob.logIn(world.port(), "bob", "pw5678"));
  bob.say("qqinfo set " + gbk(u8"真实姓名=波波;个人说明=我是阿波$$喜欢钓鱼;真实性别=0;"));
  ASSERT_TRUE(bob.waitFor(gbk(u8"你的个人资料已经保存")));

  const fs::path folder = dir.path() / "client";
  RunningClient client(folder, "127.0.0.1:" + std::to_string(world.port()),
                       LoginAnswer{.userName = "alice", .password = "pw1234", .host = {}, .port = 0, .tickSave = false});
  ASSERT_TRUE(client.startAndLogIn());
  client.app().frame()->resize(1100, 760);
  client.app().frame()->show();
  PlayerLists& lists = *client.app().playerLists();
  Community& community = *client.app().community();
  const std::string bobEntry = gbk(u8"阿波(bob)");
  ASSERT_TRUE(waitUntil([&] { return lists.FindOnlinePlayer(bobEntry) >= 0; }, 3 * kWaitMs)) << "bob is not online";

  // Alice double-clicks bob in the online list and writes two lines holding ";" and "=".
  lists.ShowPlayerList(PlayerListKind::Online);
  PlayerListPanel& panel = *client.app().playerListPanel();
  ASSERT_TRUE(waitUntil([&] { return panel.isVisible() && panel.list()->count() > 0; }));
  QListWidgetItem* item = nullptr;
  for (int i = 0; i < panel.list()->count(); ++i)
    if (panel.list()->item(i)->text() == toQString(bobEntry)) item = panel.list()->item(i);
  ASSERT_NE(item, nullptr);
  const QPoint at = panel.list()->visualItemRect(item).center();
  doubleClick(panel.list()->viewport(), at);
  ASSERT_TRUE(waitUntil([&] { return community.windows.lastOpened() != nullptr; }))
      << "no chat window opened; at " << at.x() << "," << at.y() << " viewport " << panel.list()->viewport()->width()
      << "x" << panel.list()->viewport()->height() << " items " << panel.list()->count();
  // A sent window closes itself 100 ms later and is deleted; a QPointer, so that the
  // next window, which may take the same address, is not taken for this one.
  QPointer<ChatWindow> toBob = community.windows.lastOpened();
  toBob->messageEdit()->setPlainText(toQString(gbk(u8"晚上一起钓鱼;好吗\n地点=湖边")));
  shot("1-alice-writes");
  toBob->firstButton()->click();
  ASSERT_TRUE(bob.waitFor("\x19" "ctell ")) << "bob got nothing";
  ASSERT_TRUE(bob.waitFor(gbk(u8"晚上一起钓鱼；好吗$$地点＝湖边"))) << "the text was not made safe on its way";

  // Bob answers; alice's indicator blinks until she opens the message.
  bob.say("ctell alice emote=14;mail=" + gbk(u8"没有") + ";sex=" + gbk(u8"男") + ";talk=" + gbk(u8"好的$$七点见") + ";");
  ASSERT_TRUE(waitUntil([&] { return community.queue.count() == 1; })) << "no message waits";
  EXPECT_TRUE(community.indicator->blink().blinking());
  doubleClick(community.indicator, community.indicator->rect().center());
  ASSERT_TRUE(waitUntil([&] { return community.windows.lastOpened() != toBob && community.windows.lastOpened(); }));
  ChatWindow* fromBob = community.windows.lastOpened();
  EXPECT_EQ(community.queue.count(), 0u);
  EXPECT_FALSE(community.indicator->blink().blinking());
  const QString shown = fromBob->messageEdit()->toPlainText();
  EXPECT_TRUE(shown.contains(toQString(gbk(u8"好的\n七点见")))) << shown.toStdString();
  shot("2-alice-reads");

  // She adds him to the HOT list; he is online, so the HOT view marks him.
  fromBob->hotButton()->click();
  lists.ShowPlayerList(PlayerListKind::Hot);
  EXPECT_TRUE(hasEntry(lists.view(), bobEntry + gbk(u8"★")));
  ASSERT_EQ(panel.list()->count(), 1);
  EXPECT_EQ(panel.list()->item(0)->text(), toQString(bobEntry + gbk(u8"★")));

  // She replies in the same window.
  fromBob->firstButton()->click();
  fromBob->messageEdit()->setPlainText(toQString(gbk(u8"七点湖边见")));
  // The history pane: the newest message first.
  fromBob->historyButton()->click();
  const QString history = fromBob->historyEdit()->toPlainText();
  const int answer = history.indexOf(toQString(gbk(u8"七点见")));
  const int first = history.indexOf(toQString(gbk(u8"晚上一起钓鱼")));
  EXPECT_GE(answer, 0) << history.toStdString();
  EXPECT_GE(first, 0) << history.toStdString();
  EXPECT_LT(answer, first) << "the newest message comes first";
  shot("3-alice-history");
  fromBob->firstButton()->click();
  ASSERT_TRUE(bob.waitFor(gbk(u8"七点湖边见")));

  // His profile, asked from the online list.
  client.expectModal([](QWidget* w) { return qobject_cast<CQQinfo*>(w) != nullptr; });
  lists.ShowPlayerList(PlayerListKind::Online);
  client.app().SendCommand("qqinfo bob", false);
  ASSERT_TRUE(waitUntil([] { return openProfile() != nullptr; })) << "no profile window";
  CQQinfo* profile = openProfile();
  EXPECT_TRUE(allFieldText(profile).contains(toQString(gbk(u8"我是阿波\n喜欢钓鱼")))) << allFieldText(profile).toStdString();
  EXPECT_TRUE(allFieldText(profile).contains(toQString(gbk(u8"波波"))));
  shot("4-bobs-profile");
  profile->close();

  // At the end the HOT list is written; "下线清空QQ历史" (on by default) takes the conversation.
  const fs::path hot = lists.hotFile();
  const fs::path conversation = community.history.historyFile("bob").value_or(fs::path());
  EXPECT_TRUE(fs::exists(conversation));
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
  client.shutdown();
  ASSERT_TRUE(fs::exists(hot));
  std::ifstream in(hot, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  // One record, bob with the icon his message carried.
  EXPECT_EQ(saved.rfind("name=" + bobEntry + ";icon=", 0), 0u) << saved;
  EXPECT_EQ(saved.find("\r\n"), saved.size() - 2) << saved;
  EXPECT_FALSE(fs::exists(conversation));
}

}  // namespace
}  // namespace velko::e2e
