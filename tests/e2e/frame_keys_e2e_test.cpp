// The wired frame: its menus and their keys, the alias bar's place and the
// keys of the command box that act on the rest of the frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeySequence>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <set>

#include "e2e/connected_fixture.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "net/session.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/menu_table.h"
#include "support/temp_dir.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

class Frame : public ConnectedClientTest {
 protected:
  CMainFrame& frame() { return *client->app().frame(); }
};

// A menu item that no subsystem takes stays disabled for good. Every row of
// the table is taken by the wired client, but for the items whose windows and
// services the client does not have yet.
TEST_F(Frame, EveryMenuRowIsWired) {
  std::vector<std::string> unwired;
  for (const MenuItemRow& row : FrameMenuTable()) {
    if (row.key == MenuKey::Separator) continue;
    QAction* a = frame().action(row.key);
    if (!a || !(a->property("wired").toBool() || a->property("quick").toBool())) unwired.push_back(row.name);
  }
  const std::vector<std::string> notYetOffered = {};
  EXPECT_EQ(unwired, notYetOffered);
}

TEST_F(Frame, NoTwoActionsShareAKeyAndCtrlLLogsIn) {
  // Every action that any widget of the frame carries: the menus, the bars, the frame itself.
  std::set<QAction*> actions;
  QList<QWidget*> widgets = frame().findChildren<QWidget*>();
  widgets.append(&frame());
  for (QWidget* w : widgets)
    for (QAction* a : w->actions()) actions.insert(a);
  std::map<QString, std::vector<QString>> byKey;
  for (QAction* a : actions)
    for (const QKeySequence& key : a->shortcuts()) byKey[key.toString()].push_back(a->text());
  ASSERT_FALSE(byKey.empty());
  for (const auto& [key, texts] : byKey) EXPECT_EQ(texts.size(), 1u) << key.toStdString();
  EXPECT_EQ(frame().action(MenuKey::Login)->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));

  client->typeLine("#disconnect");
  ASSERT_TRUE(waitUntil([&] { return !client->app().IsConnected() && frame().action(MenuKey::Login)->isEnabled(); }));
  const std::size_t asked = client->loginDialogs().size();
  QTest::keyClick(client->inputTarget(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(waitUntil([&] { return client->loginDialogs().size() == asked + 1; }));
}

TEST_F(Frame, PageKeysInTheCommandBoxPageTheTerminal) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  server.send(text);
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("line 199"); }));
  QScrollBar* bar = client->app().view()->verticalScrollBar();
  ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
  QWidget* box = client->inputTarget();

  QTest::keyClick(box, Qt::Key_PageUp);
  const int onePageBack = bar->value();
  EXPECT_LT(onePageBack, bar->maximum()) << onePageBack << " of " << bar->maximum();
  QTest::keyClick(box, Qt::Key_PageUp);
  EXPECT_LT(bar->value(), onePageBack);
  QTest::keyClick(box, Qt::Key_PageDown);
  QTest::keyClick(box, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(server.lines().empty()) << "plain page keys send nothing";
  EXPECT_EQ(QApplication::focusWidget(), box);
}

TEST_F(Frame, TheRememberedBarChoiceWinsOverTheSavedLayoutAtTheNextStart) {
  // Each way round: the layout saved at exit shows the bar where the remembered
  // choice hides it, and hides it where the choice shows it.
  for (const bool shownAtExit : {true, false}) {
    QAction* item = frame().action(MenuKey::AliasBar);
    if (item->isChecked() != shownAtExit) item->trigger();
    auto* bar = frame().findChild<QDockWidget*>(QStringLiteral("Brenmar Short"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->isVisible(), shownAtExit);
    client->app().settings().WriteRegValue("ShowMacroWin", shownAtExit ? "0" : "1");
    client->shutdown();
    ASSERT_TRUE(waitUntil([&] { return server.received("quit"); }));
    client.reset();
    ASSERT_TRUE(waitUntil([&] { return !server.clientConnected(); }));

    client = std::make_unique<RunningClient>(dir.path(), server.address(), LoginAnswer{});
    ASSERT_TRUE(client->startAndConnect(server));
    bar = frame().findChild<QDockWidget*>(QStringLiteral("Brenmar Short"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->isVisible(), !shownAtExit) << shownAtExit;
    EXPECT_EQ(frame().action(MenuKey::AliasBar)->isChecked(), !shownAtExit) << shownAtExit;
  }
}

}  // namespace
}  // namespace velko::e2e
