// The direction pad: which buttons the exits text enables, the exit flags,
// and what a click sends.
#include <gtest/gtest.h>

#include <set>

#include "commands/interpreter_rig.h"
#include "commands/quick_commands.h"
#include "common/text_codec.h"

namespace velko {
namespace {

using test::InterpreterRig;
using Script = std::vector<std::string>;
using B = PadButton;

constexpr B kMovementButtons[] = {B::Northwest, B::North,    B::Northeast, B::West,     B::East,     B::Southwest,
                                  B::South,     B::Southeast, B::Up,        B::Down,     B::Enter,    B::Out,
                                  B::NorthUp,   B::NorthDown, B::WestUp,    B::WestDown, B::EastUp,   B::EastDown,
                                  B::SouthUp,   B::SouthDown};
// These stay enabled for every exits text tried below, so they are kept out of kMovementButtons,
// whose enabled subset is compared exactly.
constexpr B kQuickButtons[] = {B::Look, B::Items, B::Hp, B::Skills, B::Who};

// Collects the enabled movement buttons into a set, so that one comparison catches a missing
// button as well as one enabled by mistake.
std::set<B> enabledMovement(const DirectionPad& pad) {
  std::set<B> out;
  for (B b : kMovementButtons) {
    if (pad.buttonEnabled(b)) out.insert(b);
  }
  return out;
}

// An exit counts as a whole word closed by ";". "northeast;" must not light East, "east" without
// its ";" lights nothing, and "abcsouth;" fails although it ends in "south;". Leading blanks are
// tolerated, as "  south;" shows.
TEST(DirectionPadTest, TheExitsTextEnablesExactlyItsButtons) {
  struct Case {
    const char* exits;
    std::set<B> enabled;
  } cases[] = {
      {"northeast;", {B::Northeast}},
      {"east;west;", {B::East, B::West}},
      {"northeast;east;", {B::Northeast, B::East}},
      {"", {}},
      {"up;down;enter;out;", {B::Up, B::Down, B::Enter, B::Out}},
      {"northup;", {B::NorthUp}},
      {"  south;", {B::South}},
      {"abcsouth;", {}},
      {"west;southwest;southeast;northwest;", {B::West, B::Southwest, B::Southeast, B::Northwest}},
      {"north;northdown;westup;westdown;eastup;eastdown;southup;southdown;",
       {B::North, B::NorthDown, B::WestUp, B::WestDown, B::EastUp, B::EastDown, B::SouthUp, B::SouthDown}},
      {"east", {}},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps the exits of one case from hiding a failure in the next.
    InterpreterRig rig;
    rig.pad.SetRoomExits(c.exits);
    EXPECT_EQ(enabledMovement(rig.pad), c.enabled) << c.exits;
    for (B b : kQuickButtons) EXPECT_TRUE(rig.pad.buttonEnabled(b)) << c.exits;
  }
}

TEST(DirectionPadTest, ExitFlagsFollowTheSameTests) {
  InterpreterRig rig;
  // The flags start down, while the buttons start enabled before the first exits text.
  for (std::size_t i = 0; i < kCompassCount; ++i) EXPECT_FALSE(rig.pad.exitFlag(static_cast<velko::Compass>(i)));
  rig.pad.SetRoomExits("northeast;east;south;");
  EXPECT_TRUE(rig.pad.exitFlag(velko::Compass::Northeast));
  EXPECT_TRUE(rig.pad.exitFlag(velko::Compass::East));
  EXPECT_TRUE(rig.pad.exitFlag(velko::Compass::South));
  EXPECT_FALSE(rig.pad.exitFlag(velko::Compass::North));
  EXPECT_FALSE(rig.pad.exitFlag(velko::Compass::Southeast));
  rig.pad.SetRoomExits("northeast;");
  // A new exits text replaces the old one instead of adding to it, so East drops out here.
  EXPECT_FALSE(rig.pad.exitFlag(velko::Compass::East));
  EXPECT_EQ(rig.pad.exitsText(), "northeast;");
}

// The keypad key and the click both stand for north, yet a single "n!" is logged: with numberPad
// at 0 and no exits text, Key8 sends nothing, while the click goes through with echo.
TEST(DirectionPadTest, BeforeAnyExitsEveryButtonIsEnabledButTheKeypadHasNoExits) {
  InterpreterRig rig;
  for (B b : kMovementButtons) EXPECT_TRUE(rig.pad.buttonEnabled(b));
  rig.interpreter.SendDirectionKey(KeypadKey::Key8);
  rig.pad.Click(B::North);
  EXPECT_EQ(rig.frame.sends(), (Script{"n!"}));
}

// The word is picked at the click, not when the pad is built: East sends "e" while easyCommands is
// 1 and "east" once it is 0. Items still sends "i" and Hp "hp" with easyCommands at 0.
TEST(DirectionPadTest, ClicksSendTheWordOfTheMoment) {
  InterpreterRig rig;
  int changes = 0;
  Connection counting = rig.pad.onChanged().connect([&] { ++changes; });
  rig.pad.SetRoomExits("east;enter;northup;");
  EXPECT_EQ(changes, 1);
  rig.pad.Click(B::East);
  rig.site.easyCommands = 0;
  rig.pad.Click(B::East);
  rig.pad.Click(B::Enter);
  rig.pad.Click(B::NorthUp);
  rig.pad.Click(B::West);  // disabled: nothing
  rig.pad.Click(B::Look);
  rig.pad.Click(B::Items);
  rig.pad.Click(B::Hp);
  rig.pad.Click(B::Skills);
  EXPECT_EQ(rig.frame.sends(), (Script{"e!", "east!", "enter!", "northup!", "look!", "i!", "hp!", "skills!"}));
}

// DefaultSite sets firstWhoQuery to 1, and the first "who" from either the button or the menu uses
// it up. The three calls therefore give one send, but the player list callback on the pad runs
// three times, the menu's call included.
TEST(DirectionPadTest, WhoAsksTheServerOnceAPlayerListShowsEachTime) {
  InterpreterRig rig;
  QuickCommands quick(rig.frame, rig.frame, rig.frame, rig.ui, rig.interpreter, rig.pad);
  int shown = 0;
  rig.pad.setShowPlayerList([&] { ++shown; });
  rig.pad.Click(B::Who);
  rig.pad.Click(B::Who);
  quick.RunQuickCommand("who");  // the menu item shares the first-use flag
  EXPECT_EQ(rig.frame.sends(), (Script{gbk(u8"who 我爱Dravik")}));
  EXPECT_EQ(shown, 3);

  // The same in the opposite order: the menu sends the question and the later click must not
  // repeat it. This takes a fresh rig, because the first one has already spent its flag.
  InterpreterRig fresh;
  QuickCommands menuFirst(fresh.frame, fresh.frame, fresh.frame, fresh.ui, fresh.interpreter, fresh.pad);
  menuFirst.RunQuickCommand("who");
  fresh.pad.Click(B::Who);
  EXPECT_EQ(fresh.frame.sends(), (Script{gbk(u8"who 我爱Dravik")}));
}

}  // namespace
}  // namespace velko
