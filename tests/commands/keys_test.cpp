// The frame's key pre-processing: Enter, Esc, the keypad compass with and
// without exits and "numpadenable", the Ctrl words, the function keys.
#include <gtest/gtest.h>

#include "commands/function_keys.h"
#include "commands/interpreter_rig.h"
#include "commands/key_preprocessor.h"

namespace velko {
namespace {

using test::InterpreterRig;
using Script = std::vector<std::string>;

// Adds the key handling to the interpreter rig. The base class is built first, so interpreter and
// frame exist when keys takes them, and macros has to stay declared before keys for the same
// reason.
struct KeyRig : InterpreterRig {
  KeyRig() {
    keys.setFormattedSend([this] { ++formattedSends; });
    keys.setPageTerminal([this](bool up) { pages.push_back(up ? "up" : "down"); });
  }
  // True means that the key was swallowed, false that it goes on to its normal handling.
  bool press(KeyCode code, bool ctrl = false) { return keys.HandleKeyDown({code, ctrl}); }
  FunctionKeys macros;
  KeyPreprocessor keys{interpreter, macros, frame, frame};
  int formattedSends = 0;
  Script pages;
};

struct CompassCase {
  const char* name;
  KeyCode key;
  bool ctrl;
  const char* exits;  // nullptr: no exits text yet
  // At 1 the keypad sends its direction without asking the exits.
  int numberPad;
  // Chooses between the short word and the long one, "n" or "north".
  int easy;
  Script expected;
  int focus;  // focus requests of the input box
};

void PrintTo(const CompassCase& c, std::ostream* os) { *os << c.name; }

class Compass : public ::testing::TestWithParam<CompassCase> {};

TEST_P(Compass, KeypadSendsWhatTheExitsAllow) {
  const CompassCase& c = GetParam();
  KeyRig rig;
  rig.site.numberPad = c.numberPad;
  rig.site.easyCommands = c.easy;
  // Null skips the call altogether, which is a different state from "", a room known to have no
  // exits.
  if (c.exits != nullptr) rig.pad.SetRoomExits(c.exits);
  // The key is swallowed even when no exit allows a send, so no digit lands in the box.
  EXPECT_TRUE(rig.press(c.key, c.ctrl));
  EXPECT_EQ(rig.actions(), c.expected);
  EXPECT_EQ(rig.input.focusCount, c.focus);
}

// Plain direction keys check the exits, send without echo and focus the box. Keypad5 looks
// whatever the exits are, with echo. With Ctrl the keys send the slanting and vertical words
// unchecked, with echo and without a focus request: Ctrl and Keypad2 give "sd" although the room
// has just "south;". Keypad1 and Keypad3 have no Ctrl word and act as if Ctrl were up, exit check
// included, so Ctrl and Keypad3 with "" send nothing.
INSTANTIATE_TEST_SUITE_P(
    Keypad, Compass,
    ::testing::Values(
        CompassCase{"NorthWithoutExitsSendsNothingButFocuses", KeyCode::Keypad8, false, nullptr, 0, 1, {}, 1},
        CompassCase{"NorthWithNumberPadOn", KeyCode::Keypad8, false, nullptr, 1, 1, {"n"}, 1},
        CompassCase{"NorthThroughTheExits", KeyCode::Keypad8, false, "north;south;", 0, 1, {"n"}, 1},
        CompassCase{"LongWords", KeyCode::Keypad2, false, "north;south;", 0, 0, {"south"}, 1},
        CompassCase{"EastIsNotInsideNortheast", KeyCode::Keypad6, false, "northeast;", 0, 1, {}, 1},
        CompassCase{"Northeast", KeyCode::Keypad9, false, "northeast;", 0, 1, {"ne"}, 1},
        CompassCase{"Southwest", KeyCode::Keypad1, false, "southwest;", 0, 1, {"sw"}, 1},
        CompassCase{"Southeast", KeyCode::Keypad3, false, "southeast;", 0, 0, {"southeast"}, 1},
        CompassCase{"West", KeyCode::Keypad4, false, "east;west;", 0, 1, {"w"}, 1},
        CompassCase{"Northwest", KeyCode::Keypad7, false, "northwest;", 0, 1, {"nw"}, 1},
        CompassCase{"LookIsAlwaysSentWithEcho", KeyCode::Keypad5, false, "", 0, 1, {"l!"}, 1},
        CompassCase{"LookLong", KeyCode::Keypad5, false, nullptr, 0, 0, {"look!"}, 1},
        CompassCase{"CtrlTwoSendsOnlySouthdown", KeyCode::Keypad2, true, "south;", 0, 1, {"sd!"}, 0},
        CompassCase{"CtrlWordsSkipTheExitCheck", KeyCode::Keypad8, true, "", 0, 0, {"northdown!"}, 0},
        CompassCase{"CtrlFiveIsSouthup", KeyCode::Keypad5, true, nullptr, 0, 1, {"su!"}, 0},
        CompassCase{"CtrlSeven", KeyCode::Keypad7, true, nullptr, 0, 1, {"wu!"}, 0},
        CompassCase{"CtrlNine", KeyCode::Keypad9, true, nullptr, 0, 1, {"eu!"}, 0},
        CompassCase{"CtrlFour", KeyCode::Keypad4, true, nullptr, 0, 1, {"wd!"}, 0},
        CompassCase{"CtrlSix", KeyCode::Keypad6, true, nullptr, 0, 0, {"eastdown!"}, 0},
        CompassCase{"CtrlDivideIsNorthup", KeyCode::KeypadDivide, true, nullptr, 0, 1, {"nu!"}, 0},
        CompassCase{"CtrlOneActsAsWithout", KeyCode::Keypad1, true, "southwest;", 0, 1, {"sw"}, 1},
        CompassCase{"CtrlThreeActsAsWithoutAndChecks", KeyCode::Keypad3, true, "", 0, 1, {}, 1},
        CompassCase{"CtrlPageUp", KeyCode::PageUp, true, nullptr, 0, 1, {"enter!"}, 0},
        CompassCase{"CtrlPageDown", KeyCode::PageDown, true, nullptr, 0, 1, {"out!"}, 0},
        CompassCase{"CtrlUp", KeyCode::Up, true, nullptr, 0, 1, {"up!"}, 0},
        CompassCase{"CtrlDown", KeyCode::Down, true, nullptr, 0, 0, {"down!"}, 0}),
    [](const ::testing::TestParamInfo<CompassCase>& info) { return std::string(info.param.name); });

// Up, KeypadDivide and A are handled together with Ctrl alone; pressed plainly they must go on, or
// moving in and typing into the box would break.
TEST(Keys, KeysThatTakeTheirNormalCourse) {
  KeyRig rig;
  for (KeyCode code : {KeyCode::Shift, KeyCode::Control, KeyCode::Alt, KeyCode::Pause, KeyCode::CapsLock,
                       KeyCode::Other, KeyCode::Up, KeyCode::KeypadDivide, KeyCode::A}) {
    EXPECT_FALSE(rig.press(code)) << static_cast<int>(code);
  }
  EXPECT_FALSE(rig.press(KeyCode::Other, true));
  EXPECT_TRUE(rig.frame.script().empty());
}

TEST(Keys, PlainPageKeysPageTheTerminalAndCtrlOnesStillWalk) {
  KeyRig rig;
  EXPECT_TRUE(rig.press(KeyCode::PageUp));
  EXPECT_TRUE(rig.press(KeyCode::PageDown));
  EXPECT_TRUE(rig.press(KeyCode::PageUp));
  EXPECT_EQ(rig.pages, (Script{"up", "down", "up"}));
  EXPECT_TRUE(rig.frame.script().empty());
  EXPECT_TRUE(rig.press(KeyCode::PageUp, true));
  EXPECT_TRUE(rig.press(KeyCode::PageDown, true));
  EXPECT_EQ(rig.actions(), (Script{"enter!", "out!"}));
  // Still three: with Ctrl the page keys walk and do not scroll as well.
  EXPECT_EQ(rig.pages.size(), 3u);
}

// Enter leaves "look" in the box because the last line is kept. The count of one action at the end
// thus shows that Ctrl and Enter did not send it again.
TEST(Keys, EnterSendsAndCtrlEnterOpensTheFormattedSend) {
  KeyRig rig;
  rig.input.setText("look");
  EXPECT_TRUE(rig.press(KeyCode::Enter));
  EXPECT_EQ(rig.actions(), (Script{"look!"}));
  EXPECT_TRUE(rig.press(KeyCode::Enter, true));
  EXPECT_EQ(rig.formattedSends, 1);
  EXPECT_EQ(rig.actions().size(), 1u);
}

// The box is emptied, yet the key is not swallowed, so whatever else reacts to Escape still gets
// it.
TEST(Keys, EscapeEmptiesTheBoxAndGoesOn) {
  KeyRig rig;
  rig.input.setText("half typed");
  EXPECT_FALSE(rig.press(KeyCode::Escape));
  EXPECT_EQ(rig.input.text(), "");
}

// The steps build on each other. Ctrl and A also copies, X leaves the text in the clipboard alone,
// and V brings it back. The clipboard is then cleared, because C would otherwise pass on the old
// content.
TEST(Keys, CtrlEditingKeysWorkOnTheInputBox) {
  KeyRig rig;
  rig.input.setText("kill rat");
  EXPECT_TRUE(rig.press(KeyCode::A, true));
  EXPECT_TRUE(rig.input.textSelected);
  EXPECT_EQ(rig.input.clipboard, "kill rat");
  EXPECT_TRUE(rig.press(KeyCode::X, true));
  EXPECT_EQ(rig.input.text(), "");
  EXPECT_TRUE(rig.press(KeyCode::V, true));
  EXPECT_EQ(rig.input.text(), "kill rat");
  rig.input.clipboard.clear();
  EXPECT_TRUE(rig.press(KeyCode::C, true));
  EXPECT_EQ(rig.input.clipboard, "kill rat");
  EXPECT_TRUE(rig.frame.script().empty());
}

// Keys without a macro, F11 and F12 included, are swallowed and queue nothing. A macro is queued
// as one uncut line, and Ctrl makes no difference for F10.
TEST(Keys, FunctionKeysQueueTheirMacroAndAreAlwaysSwallowed) {
  KeyRig rig;
  rig.macros.setText(3, "n;#2 e;s");
  for (KeyCode code : {KeyCode::F1, KeyCode::F3, KeyCode::F10, KeyCode::F11, KeyCode::F12}) {
    EXPECT_TRUE(rig.press(code)) << static_cast<int>(code);
  }
  rig.macros.setText(10, "hp");
  EXPECT_TRUE(rig.press(KeyCode::F10, true));
  EXPECT_EQ(rig.actions(), (Script{"queue:n;#2 e;s", "queue:hp"}));
}

// Only the focus request is dropped; the command itself still goes out.
TEST(Keys, TheKeypadNeverFocusesAMinimisedFrame) {
  KeyRig rig;
  rig.input.minimised = true;
  rig.press(KeyCode::Keypad5);
  EXPECT_EQ(rig.input.focusCount, 0);
  EXPECT_EQ(rig.actions(), (Script{"l!"}));
}

}  // namespace
}  // namespace velko

namespace velko {
namespace {

TEST(Keys, WhileTheServerAsksForAPasswordTheKeypadTypesDigits) {
  KeyRig rig;
  bool passwordMode = true;
  rig.interpreter.setPasswordMode([&] { return passwordMode; });
  // With the number pad on, Keypad8 would send "n" even without exits, so the unhandled key below
  // can only come from the password mode.
  rig.site.numberPad = 1;
  EXPECT_FALSE(rig.press(KeyCode::Keypad8)) << "the digit goes to the input box";
  EXPECT_TRUE(rig.actions().empty());
  // The mode is asked at each key press, so the same key walks again as soon as it ends.
  passwordMode = false;
  EXPECT_TRUE(rig.press(KeyCode::Keypad8));
  EXPECT_EQ(rig.actions(), (Script{"n"}));
}

}  // namespace
}  // namespace velko
