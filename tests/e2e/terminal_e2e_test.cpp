// The terminal view in the wired client: its context menu carries the
// frame's entries, and a typed command brings a scrolled-back view down.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "e2e/connected_fixture.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "support/temp_dir.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

class Terminal : public ConnectedClientTest {
 protected:
  CMudView& view() { return *client->app().view(); }
};

TEST_F(Terminal, ContextMenuHoldsItsTwelveEntries) {
  QStringList entries;
  // Queued before the click, because sendEvent() returns only after the view has handled it: the
  // lambda runs from the event loop of the open menu, and closing the menu lets the test go on.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed assertion leaves just the lambda; the list then stays empty and the comparison at
    // the end fails too.
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
      // Menu text may carry its shortcut after a tab; only the part before it is compared.
      if (!a->isSeparator()) entries << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    menu->close();
  });
  // Over the empty bottom row: no word under the pointer.
  QWidget* port = view().viewport();
  // Half a line above the bottom edge: with a height of 400 and lines of 16, y is 392, inside the
  // last row.
  const QPointF p(4, port->height() - view().lineHeight() / 2);
  QMouseEvent release(QEvent::MouseButtonRelease, p, port->mapToGlobal(p), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(port, &release);
  const QStringList expected = {
      QStringLiteral("复制(&C)"),
      QStringLiteral("保存窗口内容到文件(&S)"),
      QStringLiteral("另存为带格式文件(&A)"),
      QStringLiteral("激活定时器(&R)"),
      QStringLiteral("触发器有效(&T)"),
      QStringLiteral("登录进入(&L)"),
      QStringLiteral("退出登录(&O)"),
      QStringLiteral("断网断线(&D)"),
      QStringLiteral("设置显示字体"),
      QStringLiteral("系统配置选项"),
      QStringLiteral("定义背影颜色(&B)"),
      QStringLiteral("设置&Ansi表示的颜色"),
  };
  EXPECT_EQ(entries.join(QStringLiteral(" | ")).toStdString(), expected.join(QStringLiteral(" | ")).toStdString());
}

TEST_F(Terminal, ATypedCommandBringsTheScrolledBackViewToItsNewestLine) {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "line " + std::to_string(i) + "\r\n";
  server.send(lines);
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("line 99"); }));
  view().flushFrame();
  view().pageUp();
  // Without this the checks below would pass even if typing moved nothing.
  ASSERT_FALSE(view().scrollState().atBottom());
  client->typeLine("look");
  // Checked before waiting for the server, so the view has to come down on the typing itself, not
  // on an answer.
  EXPECT_TRUE(view().scrollState().atBottom());
  EXPECT_TRUE(view().buffer().viewAtBottom());
  ASSERT_TRUE(waitUntil([&] { return server.received("look"); }));
}

}  // namespace
}  // namespace velko::e2e
