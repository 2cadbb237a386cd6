// The whole client playing in the bundled demo world (its real binary, its
// own HTTP server for the icons): the status panel follows the player from
// room to room, the gestures on it become commands the world acts on, the
// server's menu opens at a right-click and runs from the keyboard, the HP
// pane, the side windows and an icon drawn in the terminal.
//
// With VELKO_E2E_SHOTS set to a folder, the frame is saved there as PNG
// pictures along the way (run under Xvfb with QT_QPA_PLATFORM=xcb to look at
// them as a player would see them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "common/text_codec.h"
#include "e2e/demo_world.h"
#include "e2e/running_client.h"
#include "platform/qt/qt_text.h"
#include "protocol/status_panel_model.h"
#include "protocol/ui/status_panel.h"
#include "shell/side_panel_model.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/menu_table.h"
#include "shell/ui/side_panel.h"
#include "support/temp_dir.h"
#include "terminal/side_window.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> texts(const StatusPanelModel& model, int list) {
  std::vector<std::string> out;
  for (const StatusEntry& e : model.entries(list)) out.push_back(e.text);
  return out;
}

bool holds(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

class DemoWorldPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(world.port(), 0) << "the demo world did not start";
    ASSERT_TRUE(createCharacter(world.port(), "tester", "pw1234", gbk(u8"测试")));
    client = std::make_unique<RunningClient>(dir.path() / "client", "127.0.0.1:" + std::to_string(world.port()),
                                             LoginAnswer{.userName = "tester", .password = "pw1234", .host = {}, .port = 0, .tickSave = false});
    ASSERT_TRUE(client->startAndLogIn());
    client->app().frame()->resize(1100, 760);
    client->app().frame()->show();
    // The auto-login answers the name and the password; the world then fills the lists.
    ASSERT_TRUE(waitUntil([&] { return holds(location(), gbk(u8"小孩(kid)")); }, 3 * kWaitMs));
  }
  void TearDown() override {
    if (client) {
      EXPECT_EQ(client->unexpectedDialogs(), std::vector<std::string>{});
    }
    client.reset();
  }

  StatusPanelModel& model() { return *client->app().statusPanelModel(); }
  std::vector<std::string> location() { return texts(model(), LocationListId); }
  std::vector<std::string> inventory() { return texts(model(), InventoryListId); }
  StatusPanel& panel() { return *client->app().statusPanel(); }
  bool ringHas(const std::string& gbkText) { return client->ringContains(gbkText); }
  // The last lines of the terminal, for a failure's message.
  std::string tail() {
    std::vector<std::string> lines = client->plainRingLines();
    std::string out;
    for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
    return out;
  }

  // Saves the frame as it is now when the test is asked for pictures.
  void shot(const char* name) {
    const char* folder = std::getenv("VELKO_E2E_SHOTS");
    if (!folder) return;
    client->app().view()->flushFrame();
    QApplication::processEvents();
    // The whole screen, so that an open pop-up menu is in the picture too.
    const QString file = QString::fromStdString((fs::path(folder) / name).string() + ".png");
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    if (picture.isNull()) picture = client->app().frame()->grab();
    picture.save(file);
  }

  // The centre of row `row` of list `which`, in the list's viewport.
  QPoint rowCentre(int which, int row) {
    QTreeWidget* list = panel().list(which);
    return list->visualItemRect(list->topLevelItem(row)).center();
  }

  test::TempDir dir;
  DemoWorld world{dir.path() / "world"};
  std::unique_ptr<RunningClient> client;
};

TEST_F(DemoWorldPlay, TheStatusPanelFollowsThePlayerAndItsGesturesBecomeCommands) {
  shot("1-square");
  // Three rooms: each move clears the location list and fills it with the new room.
  client->typeLine("n");
  ASSERT_TRUE(waitUntil([&] { return !holds(location(), gbk(u8"小孩(kid)")) && ringHas(gbk(u8"北大街")); }));
  EXPECT_TRUE(location().empty()) << "the street has nobody and nothing";
  client->typeLine("enter");
  ASSERT_TRUE(waitUntil([&] { return holds(location(), gbk(u8"店小二(xiaoer)")); }));
  EXPECT_TRUE(holds(location(), gbk(u8"馒头(mantou)")));
  EXPECT_TRUE(holds(location(), gbk(u8"水袋(shuidai)")));

  // Picked up, a thing goes to the top of the inventory and leaves the room.
  client->typeLine("get shuidai");
  ASSERT_TRUE(waitUntil([&] { return !inventory().empty() && inventory().front() == gbk(u8"水袋(shuidai)"); }));
  EXPECT_FALSE(holds(location(), gbk(u8"水袋(shuidai)")));
  shot("2-inn-after-get");

  // Dragged onto the location list's empty area, it is dropped.
  QTreeWidget* inv = panel().list(InventoryListId);
  QTreeWidget* loc = panel().list(LocationListId);
  const QPoint from = rowCentre(InventoryListId, 0);
  QTest::mousePress(inv->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 12)), QPointF(inv->viewport()->mapToGlobal(from + QPoint(0, 12))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(inv->viewport(), &move);
  ASSERT_TRUE(model().dragging()) << "no drag began; inventory visible " << inv->isVisible() << " size "
                                  << inv->viewport()->width() << "x" << inv->viewport()->height() << " from "
                                  << from.x() << "," << from.y();
  const QPoint below(loc->viewport()->width() / 2, loc->viewport()->height() - 4);
  ASSERT_EQ(loc->itemAt(below), nullptr) << "the location list is too short to have an empty area";
  const QPoint target = loc->viewport()->mapToGlobal(below);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inv->viewport()->mapFromGlobal(target)), QPointF(target),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(inv->viewport(), &release);
  ASSERT_TRUE(waitUntil([&] { return !holds(inventory(), gbk(u8"水袋(shuidai)")) && holds(location(), gbk(u8"水袋(shuidai)")); }))
      << "the world never dropped the water bag: " << tail();

  // A right-click on the waiter asks the world for his actions; its menu
  // opens where the player clicked and runs from the keyboard.
  int waiter = -1;
  for (int i = 0; i < static_cast<int>(location().size()); ++i)
    if (location()[static_cast<std::size_t>(i)] == gbk(u8"店小二(xiaoer)")) waiter = i;
  ASSERT_GE(waiter, 0);
  QTest::mouseClick(loc->viewport(), Qt::RightButton, Qt::NoModifier, rowCentre(LocationListId, waiter));
  ASSERT_TRUE(waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
      << "no server menu opened";
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_FALSE(menu->actions().isEmpty());
  const QString first = menu->actions().front()->text();
  EXPECT_TRUE(first.contains(toQString(gbk(u8"店小二")))) << first.toStdString();
  shot("3-server-menu");
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  // The first item looks at him: the world answers with his description.
  ASSERT_TRUE(waitUntil([&] { return ringHas(gbk(u8"店小二肩上搭着一条毛巾")); }));

  // The HP pane shows the values of "hp".
  client->typeLine("hp");
  ASSERT_TRUE(waitUntil([&] {
    return client->app().frame()->paneText(CMainFrame::HintPane).contains(toQString(gbk(u8"气血")));
  }));
  shot("4-hp");
}

TEST_F(DemoWorldPlay, TheSideWindowsAndTheTerminalsIconShowWhatTheWorldSends) {
  SidePanel& side = *client->app().sidePanel();
  // A public text ("ptext") of the chat channel goes to the public window.
  client->typeLine("chat hello everyone");
  ASSERT_TRUE(waitUntil([&] {
    return side.model().window(SideWindowId::Public).plainText().find("hello everyone") != std::string::npos;
  }));
  // A line holding 你 goes to the related window.
  client->typeLine("get stone");
  ASSERT_TRUE(waitUntil([&] {
    return side.model().window(SideWindowId::Related).plainText().find(gbk(u8"你捡起了石头")) != std::string::npos;
  })) << tail();

  // The login sent the player's own icon line; its picture came from the
  // world's HTTP server into the icon folder and is drawn in the terminal.
  const fs::path icons = client->app().settings().programFolder() / "Icon";
  ASSERT_TRUE(waitUntil([&] {
    if (!fs::exists(icons)) return false;
    for (const auto& e : fs::directory_iterator(icons))
      if (e.path().extension() == ".gif" && fs::file_size(e.path()) > 0) return true;
    return false;
  }, 3 * kWaitMs)) << "no icon was downloaded";
  for (const auto& e : fs::directory_iterator(icons)) EXPECT_NE(e.path().extension(), ".tmp");
  EXPECT_TRUE(ringHas("``["));
  // The related window starts hidden (nothing stored yet); the view menu brings it back.
  client->app().frame()->action(MenuKey::RelatedWindow)->trigger();
  EXPECT_TRUE(side.model().relatedShown());
  EXPECT_EQ(client->app().settings().ReadRegValue("WinMText"), "1");
  shot("5-side-windows-and-icon");
}

// The value of one row of the world's "terminal" command ("  naws        80x24").
std::string terminalRow(RunningClient& client, const std::string& key) {
  std::string value;
  for (const std::string& line : client.plainRingLines()) {
    std::string prefix = "  " + key;
    prefix.resize(12, ' ');
    if (line.rfind(prefix, 0) == 0) value = line.substr(prefix.size());
  }
  return value;
}

TEST_F(DemoWorldPlay, TheClientAgreesItsTelnetOptionsAndPlaysCompressed) {
  // The login went through WILL ECHO, DO ECHO and WONT ECHO: the grammar works again.
  client->typeLine("look;hp");
  ASSERT_TRUE(waitUntil([&] { return ringHas(gbk(u8"这里明显的出口是")) && ringHas(gbk(u8"【 气 血 】")); })) << tail();

  client->typeLine("terminal");
  ASSERT_TRUE(waitUntil([&] { return !terminalRow(*client, "mccp").empty(); })) << tail();
  EXPECT_EQ(terminalRow(*client, "mccp"), "on") << "the session is compressed";
  EXPECT_EQ(terminalRow(*client, "eor"), "on");
  EXPECT_EQ(terminalRow(*client, "charset"), "GBK");
  EXPECT_NE(terminalRow(*client, "ttype").find("VELKO"), std::string::npos) << terminalRow(*client, "ttype");
  // NAWS: the view's size in cells, and again after the window changes.
  CMudView& view = *client->app().view();
  auto cells = [&] {
    return std::to_string(view.viewport()->width() / view.cellWidth()) + "x" +
           std::to_string(view.viewport()->height() / view.lineHeight());
  };
  EXPECT_EQ(terminalRow(*client, "naws"), cells());
  client->app().frame()->resize(900, 600);
  const std::string smaller = cells();
  client->typeLine("terminal");
  ASSERT_TRUE(waitUntil([&] { return terminalRow(*client, "naws") == smaller; }))
      << terminalRow(*client, "naws") << " instead of " << smaller;

  // A line longer than a read (the world sends 5,000 bytes) arrives as one
  // line: the ring wraps it into rows of the wrap width, and only its last
  // row may be shorter (a line cut at the end of a read would show a short
  // row in the middle).
  client->typeLine("longline");
  const std::string piece = gbk(u8"一二三四五六七八九十");
  auto longRows = [&] {
    std::vector<std::string> rows;
    for (const std::string& line : client->plainRingLines()) {
      const bool ofPieces = !line.empty() && line.find_first_not_of(piece) == std::string::npos;
      if (ofPieces) rows.push_back(line);
      else if (!rows.empty() && rows.back() != "") rows.push_back("");  // the end of the run
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  };
  ASSERT_TRUE(waitUntil([&] {
    std::size_t total = 0;
    for (const std::string& row : longRows()) total += row.size();
    return total >= 5000;
  })) << tail();
  const std::vector<std::string> rows = longRows();
  std::size_t total = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_FALSE(rows[i].empty()) << "the long line was broken at row " << i;
    if (i + 1 < rows.size()) {
      EXPECT_EQ(rows[i].size(), rows[0].size()) << "a short row inside the line, at " << i;
    }
    total += rows[i].size();
  }
  EXPECT_EQ(total, 5000u);
}

}  // namespace
}  // namespace velko::e2e
