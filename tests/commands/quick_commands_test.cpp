// The menu's quick commands and the formatted-send dialog's text.
#include <gtest/gtest.h>

#include "commands/interpreter_rig.h"
#include "commands/quick_commands.h"

namespace velko {
namespace {

using test::InterpreterRig;
using Script = std::vector<std::string>;

struct QuickRig : InterpreterRig {
  // One frame stands in for three of the constructor's arguments, so its single log holds whatever
  // quick does through them. The base is built before quick, so the objects passed here already
  // exist.
  QuickCommands quick{frame, frame, frame, ui, interpreter, pad};
};

TEST(QuickCommandsTest, MenuItemsSendOrPrepare) {
  QuickRig rig;
  int timerDialogs = 0;
  rig.quick.setShowTimerDialog([&] { ++timerDialogs; });
  for (const char* key : {"look", "score", "skills", "inventory", "hp", "logout", "timerDialog"}) {
    EXPECT_TRUE(rig.quick.RunQuickCommand(key)) << key;
  }
  // Seven keys give six sends: timerDialog only runs the callback, and logout goes out as "quit"
  // with echo, which the short form marks with "!".
  EXPECT_EQ(rig.frame.sends(), (Script{"look", "score", "skills", "inventory", "hp", "quit!"}));
  EXPECT_EQ(timerDialogs, 1);
  rig.quick.RunQuickCommand("tell");
  EXPECT_EQ(rig.input.text(), "tell ");
  rig.quick.RunQuickCommand("say");
  EXPECT_EQ(rig.input.text(), "say ");
  // One focus each for tell and say; the keys run before them took none.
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
    // A known text in the box shows that an empty send leaves it alone, while the other cases
    // overwrite it with the joined commands.
    rig.input.setText("kept");
    rig.quick.SendFormattedText(c.text);
    EXPECT_EQ(rig.actions(), c.expected) << c.text;
    EXPECT_EQ(rig.input.text(), c.box) << c.text;
  }
}

}  // namespace
}  // namespace velko
