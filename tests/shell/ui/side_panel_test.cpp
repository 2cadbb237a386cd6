// The side panel offscreen: a flood of lines costs one repaint per frame, the
// context menus' hide and show rules with their registry values, saving,
// clearing, and a short selection going to the command input.
#include "shell/ui/side_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <fstream>
#include <sstream>

#include "common/settings_store.h"
#include "common/text_codec.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "terminal/ui/side_window_view.h"

namespace velko {
namespace {

// Counts paint events without holding them up: returning false lets each event go on to the widget
// it was meant for.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

class SidePanelTest : public ::testing::Test {
 protected:
  // Builds the panel on the first call and returns the same one afterwards, so bothShown has an
  // effect only on that first call. The registry values are written before the panel is built,
  // because they decide which windows it starts with.
  SidePanel& panel(bool bothShown = true) {
    if (!m_panel) {
      if (bothShown) {
        settings.WriteRegValue("WinPText", "1");
        settings.WriteRegValue("WinMText", "1");
      }
      m_panel = std::make_unique<SidePanel>(settings, ui);
      m_panel->resize(640, 200);
      m_panel->show();
      // Lets the first show and its painting finish, so that a test counts only what it causes
      // itself.
      QApplication::processEvents();
    }
    return *m_panel;
  }
  // The items are enabled or disabled when the menu is prepared, so that comes first. A disabled
  // item fails the assertion, which leaves this helper before the trigger but does not end the
  // calling test.
  void trigger(SideWindowId window, SideCommand command) {
    panel().prepareMenu(window);
    QAction* a = panel().action(window, command);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
  }
  std::string text(SideWindowId id) { return panel().model().window(id).plainText(); }

  test::TempDir dir;
  SettingsStore settings{dir.path()};
  test::RecordingUserInterface ui;
  // Declared last and so destroyed first, while the settings and the user interface it was given
  // still exist.
  std::unique_ptr<SidePanel> m_panel;
};

TEST_F(SidePanelTest, AFloodOfLinesIsPaintedOncePerFrame) {
  SideWindowView& related = panel().view(SideWindowId::Related);
  PaintCounter counter;
  // A scroll area paints on its viewport, so the filter has to sit there and not on the view
  // itself.
  related.viewport()->installEventFilter(&counter);
  const std::uint64_t frames = related.framesPainted();
  const std::string line = gbk(u8"你向张三挥了挥手。");
  // The event loop does not run during these calls, so 10000 lines may only leave a request for
  // one frame behind.
  for (int i = 0; i < 10000; ++i) panel().addRelatedText(line);
  EXPECT_EQ(related.framesPainted(), frames);  // nothing is painted as the lines arrive
  EXPECT_EQ(counter.paints, 0);

  // The frame clock's tick, then the repaint it asked for.
  for (int guard = 0; guard < 1000 && related.framesPainted() == frames; ++guard) {
    // Sleeps until an event arrives and so does not spin. The guard limits the number of rounds in
    // case no frame is ever painted.
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // One more pass, so that a needless second repaint would show up in the counts below.
  QApplication::processEvents();
  EXPECT_EQ(related.framesPainted(), frames + 1);
  EXPECT_EQ(counter.paints, 1);
  // Of the 10000 lines added the window keeps 1000 at most.
  EXPECT_LE(panel().model().window(SideWindowId::Related).lineCount(), 1000);
}

TEST_F(SidePanelTest, TheMenusHideAndShowTheWindows) {
  SidePanel& p = panel();
  EXPECT_EQ(p.prepareMenu(SideWindowId::Public)->objectName(), "RichText");
  EXPECT_EQ(p.prepareMenu(SideWindowId::Related)->objectName(), "RichText2");
  EXPECT_FALSE(p.action(SideWindowId::Related, SideCommand::Save)->isEnabled());   // no text yet
  EXPECT_FALSE(p.action(SideWindowId::Related, SideCommand::Clear)->isEnabled());
  EXPECT_FALSE(p.action(SideWindowId::Related, SideCommand::ShowRight)->isEnabled());
  EXPECT_FALSE(p.action(SideWindowId::Related, SideCommand::ShowLeft)->isEnabled());

  trigger(SideWindowId::Related, SideCommand::Hide);
  EXPECT_TRUE(p.view(SideWindowId::Related).isHidden());
  EXPECT_EQ(settings.ReadRegValue("WinMText"), "0");
  // Prepared again because the state of the items is from the time of the last preparation, when
  // both windows were still shown.
  p.prepareMenu(SideWindowId::Public);
  EXPECT_TRUE(p.action(SideWindowId::Public, SideCommand::ShowRight)->isEnabled());
  EXPECT_FALSE(p.action(SideWindowId::Public, SideCommand::ShowLeft)->isEnabled());

  trigger(SideWindowId::Public, SideCommand::Hide);  // the last one: refused
  EXPECT_FALSE(p.view(SideWindowId::Public).isHidden());
  // The refusal is written as a line into the window that was to be closed, and its registry value
  // stays "1".
  EXPECT_EQ(text(SideWindowId::Public), gbk(u8"不允许把两个窗口都关闭了!") + "\n");
  EXPECT_EQ(settings.ReadRegValue("WinPText"), "1");

  // The item in the public window's menu brings back the other window, and the registry follows.
  trigger(SideWindowId::Public, SideCommand::ShowRight);
  EXPECT_FALSE(p.view(SideWindowId::Related).isHidden());
  EXPECT_EQ(settings.ReadRegValue("WinMText"), "1");
}

TEST_F(SidePanelTest, StartsWithThePublicWindowAloneWhenTheRegistryHasNeither) {
  // No registry values are written first. The panel then opens the public window and stores that
  // choice itself.
  SidePanel& p = panel(false);
  EXPECT_FALSE(p.view(SideWindowId::Public).isHidden());
  EXPECT_TRUE(p.view(SideWindowId::Related).isHidden());
  EXPECT_EQ(settings.ReadRegValue("WinPText"), "1");
  EXPECT_GE(p.view(SideWindowId::Public).minimumWidth(), 50);
}

TEST_F(SidePanelTest, SaveWritesTheTextAsShownAndClearAsks) {
  // The colour sequence disappears from the text. Of the second sequence only the escape byte
  // goes, so "[5m" stays as ordinary characters, both on screen and in the file.
  panel().addPublicText("\033[1;31mHP\033[5m " + gbk(u8"一百"));
  panel().addRelatedText(gbk(u8"你好"));
  const std::filesystem::path file = dir.path() / "public.txt";
  // The answer has to be waiting before the command runs, because saving asks for the file name at
  // once.
  ui.fileAnswers.push_back(file.string());
  trigger(SideWindowId::Public, SideCommand::Save);
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), "HP[5m " + gbk(u8"一百") + "\n");
  ASSERT_FALSE(ui.calls.empty());
  EXPECT_EQ(ui.calls.back().kind, "save");

  // The same command is run twice: with No the text has to stay, with Yes it has to go.
  ui.messageAnswers.push_back(MessageResult::No);
  trigger(SideWindowId::Related, SideCommand::Clear);
  EXPECT_EQ(text(SideWindowId::Related), gbk(u8"你好") + "\n");
  ui.messageAnswers.push_back(MessageResult::Yes);
  trigger(SideWindowId::Related, SideCommand::Clear);
  EXPECT_EQ(text(SideWindowId::Related), "");
  EXPECT_EQ(ui.messages().back(), gbk(u8"是否真的要清除窗口中的内容?"));
  EXPECT_EQ(ui.calls.back().caption, gbk(u8"清除或不"));
  EXPECT_EQ(text(SideWindowId::Public), "HP[5m " + gbk(u8"一百") + "\n");  // the other window keeps its text
}

TEST_F(SidePanelTest, AShortSelectionInThePublicWindowGoesToTheInput) {
  std::vector<std::string> inputs;
  panel().selectionToInput = [&](const std::string& t) { inputs.push_back(t); };
  panel().addPublicText("Kill Rat");
  panel().addRelatedText("Kill Rat");
  for (SideWindowId id : {SideWindowId::Public, SideWindowId::Related}) {
    SideWindowView& view = panel().view(id);
    // Brings the view up to date now, without waiting for the frame clock, so the scroll state
    // read next includes the new line.
    view.flushFrame();
    const ScrollState& scroll = panel().model().window(id).model().scroll();
    // The first two terms give the top of the row holding the text, and half a line more puts the
    // mouse in its middle.
    const int y = (scroll.lastRow - 1) * view.lineHeight() + scroll.yOffset() + view.lineHeight() / 2;
    const QPointF from(1, y);
    // One pixel into the fifth cell, so the drag covers the four cells of "Kill". The input
    // receives it in lower case.
    const QPointF to(4 * view.cellWidth() + 1, y);
    QMouseEvent press(QEvent::MouseButtonPress, from, view.viewport()->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // In a move event no button is the cause, but the left one is still held. In the release it is
    // the other way round, the left button being the cause and none held any longer.
    QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, view.viewport()->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QApplication::sendEvent(view.viewport(), &move);
    QApplication::sendEvent(view.viewport(), &release);
  }
  // Only the public window feeds the input; the related one keeps its selection to itself.
  ASSERT_FALSE(inputs.empty());
  EXPECT_EQ(inputs.back(), "kill");
  // The text may be reported more than once during the drag, so the number is left open, but each
  // report has to be the same word.
  for (const std::string& t : inputs) EXPECT_EQ(t, "kill");
}

TEST_F(SidePanelTest, EnterAndEscapeDoNothing) {
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&panel(), &press);
    // QWidget ignores keys it has no use for and they travel on to the parent. An accepted event
    // therefore means that the panel took the key itself.
    EXPECT_TRUE(press.isAccepted());
  }
  EXPECT_TRUE(panel().isVisible());
}

}  // namespace
}  // namespace velko
