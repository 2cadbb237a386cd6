// The menu's quick commands, the server menus' repetition guard and the
// formatted-send dialog's text.
#include <gtest/gtest.h>

#include "commands/interpreter_rig.h"
#include "commands/quick_commands.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

using test::InterpreterRig;
using Script = std::vector<std::string>;

struct QuickRig : InterpreterRig {
  test::ManualScheduler clock;
  QuickCommands quick{frame, frame, frame, ui, clock, interpreter, pad};
};

TEST(QuickCommandsTest, MenuItemsSendOrPrepare) {
  QuickRig rig;
  int timerDialogs = 0;
  rig.quick.setShowTimerDialog([&] { ++timerDialogs; });
  for (const char* key : {"look", "score", "skills", "inventory", "hp", "logout", "timerDialog"}) {
    EXPECT_TRUE(rig.quick.RunQuickCommand(key)) << key;
  }
  EXPECT_EQ(rig.frame.sends(), (Script{"look", "score", "skills", "inventory", "hp", "quit!"}));
  EXPECT_EQ(timerDialogs, 1);
  rig.quick.RunQuickCommand("tell");
  EXPECT_EQ(rig.input.text(), "tell ");
  rig.quick.RunQuickCommand("say");
  EXPECT_EQ(rig.input.text(), "say ");
  EXPECT_EQ(rig.input.focusCount, 2);
  EXPECT_FALSE(rig.quick.RunQuickCommand("copy"));
  EXPECT_TRUE(QuickCommands::IsQuickCommandKey("who"));
  EXPECT_FALSE(QuickCommands::IsQuickCommandKey("login"));
}

TEST(QuickCommandsTest, EnabledOnlyWhileConnected) {
  QuickRig rig;
  EXPECT_TRUE(rig.quick.QuickCommandsEnabled());
  rig.frame.connected = false;
  EXPECT_FALSE(rig.quick.QuickCommandsEnabled());
}

TEST(ServerMenu, TwoClicksWithin300MsSendOnce) {
  QuickRig rig;
  rig.quick.setServerMenuText([](int index) { return index == 3 ? std::string("Buy Sword") : std::string("look"); });
  rig.quick.RunServerMenuCommand(3);
  rig.clock.advance(299);
  rig.quick.RunServerMenuCommand(3);
  rig.quick.RunServerMenuCommand(4);  // another item is no repetition
  rig.clock.advance(1);
  rig.quick.RunServerMenuCommand(4);  // 1 ms after the same item
  rig.clock.advance(300);
  rig.quick.RunServerMenuCommand(4);
  rig.quick.RunServerMenuCommand(40);
  rig.quick.RunServerMenuCommand(-1);
  EXPECT_EQ(rig.frame.sends(), (Script{"buy sword", "look", "look"}));
  EXPECT_EQ(rig.input.text(), "look");
  EXPECT_EQ(rig.input.focusCount, 3);
}

TEST(ServerMenu, DotsMarkAnItemThePlayerCompletes) {
  QuickRig rig;
  rig.quick.setServerMenuText([](int) { return std::string("Give ... To Bob..."); });
  rig.quick.RunServerMenuCommand(0);
  EXPECT_TRUE(rig.frame.sends().empty());
  EXPECT_EQ(rig.input.text(), "give  to bob");
  EXPECT_EQ(rig.input.focusCount, 1);
}

TEST(FormattedSend, LinesBecomeOneCommandString) {
  struct Case {
    std::string text;
    Script expected;
    std::string box;
  } cases[] = {
      {"hello", {"hello"}, "hello"},
      {"n\r\ne\r\n#2 s", {"queue:n;e;#2 s"}, "n;e;#2 s"},
      {"n\ne", {"queue:n;e"}, "n;e"},
      {"", {}, "kept"},
  };
  for (const Case& c : cases) {
    QuickRig rig;
    rig.input.setText("kept");
    rig.quick.SendFormattedText(c.text);
    EXPECT_EQ(rig.actions(), c.expected) << c.text;
    EXPECT_EQ(rig.input.text(), c.box) << c.text;
  }
}

}  // namespace
}  // namespace velko
