// The typed line: history and "!" recall, the line-break setting, and the
// choice between alias, grammar and plain send.
#include <gtest/gtest.h>

#include "commands/command_settings.h"
#include "commands/interpreter_rig.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using test::InterpreterRig;
using Script = std::vector<std::string>;

// With syntaxSwitch at 0 neither ";" nor "#" has a meaning: each typed line is one send with echo.
TEST(Dispatch, SyntaxSwitchOffSendsTheLineAsItIs) {
  InterpreterRig rig;
  rig.site.syntaxSwitch = 0;
  rig.type("look;north");
  rig.type("#3 n");
  EXPECT_EQ(rig.actions(), (Script{"look;north!", "#3 n!"}));
}

// Aliases are looked up for command lines alone. "kk" has no ";" or "#", and "say a;b" starts with
// a channel verb, so their entries go unused. "k;k" finds an empty body and falls back to the
// grammar, which cuts it into two sends. A found body is queued whole, not cut here.
TEST(Dispatch, AWholeCommandLineThatNamesAnAliasIsQueued) {
  InterpreterRig rig;
  rig.aliases.names["#kk"] = "kill rat;#wa 500;get all";
  rig.aliases.names["k;k"] = "";  // an empty body is no alias
  rig.aliases.names["kk"] = "never used";
  rig.aliases.names["say a;b"] = "never used";
  rig.type("#kk");
  rig.type("k;k");
  rig.type("kk");
  rig.type("say a;b");
  EXPECT_EQ(rig.actions(), (Script{"queue:kill rat;#wa 500;get all", "k!", "k!", "kk!", "say a!", "b!"}));
}

TEST(Dispatch, EmptyAndBlankLines) {
  InterpreterRig rig;
  rig.type("");
  rig.type("   ");
  EXPECT_EQ(rig.actions(), (Script{"", "!"}));  // a bare CR LF, then one with an empty echo
  // Neither line enters the history, so "!" cannot recall an empty one.
  EXPECT_TRUE(rig.interpreter.history().items().empty());
}

// The blanks and the tab go before the line is recorded, so the history holds the same text that
// was sent.
TEST(Dispatch, LeadingBlanksAreRemoved) {
  InterpreterRig rig;
  rig.type("  \tlook");
  EXPECT_EQ(rig.actions(), (Script{"look!"}));
  EXPECT_EQ(rig.interpreter.history().items(), (Script{"look"}));
}

// The limit is checked before anything is sent or recorded. At 4096 bytes the line stays in the
// box, where it can still be shortened; 4095 bytes is the longest that goes out.
TEST(Dispatch, ALineLongerThan4095BytesIsRefusedAndKept) {
  InterpreterRig rig;
  std::string longLine(4096, 'x');
  rig.type(longLine);
  EXPECT_TRUE(rig.frame.sends().empty());
  EXPECT_EQ(rig.frame.script(), (Script{"status:0:" + gbk(u8"命令行太长(超过4095字节),没有发送!")}));
  EXPECT_EQ(rig.input.text(), longLine);
  EXPECT_TRUE(rig.interpreter.history().items().empty());

  rig.frame.clear();
  rig.type(std::string(4095, 'y'));
  EXPECT_EQ(rig.frame.sends(), (Script{std::string(4095, 'y') + "!"}));
}

TEST(Dispatch, TheTerminalIsBroughtToItsNewestLine) {
  InterpreterRig rig;
  int calls = 0;
  rig.interpreter.setBringTerminalToBottom([&] { ++calls; });
  rig.type("look");
  EXPECT_EQ(calls, 1);
}

struct LineBreakCase {
  // The text as the profile stores it: "\\t" here is a backslash and a "t", which the interpreter
  // turns into a tab.
  const char* setting;
  std::string typed;
  Script expected;
};

// Breaks are replaced before the grammar cuts the line. With ";" the text "n\ne" becomes "n;e" and
// gives two sends, while with "\\n" it stays one send. A run of CR and LF counts as a single
// break, so five of them make one tab. An empty setting joins the parts, and an unknown escape
// such as "\\x" is inserted literally.
TEST(LineBreaks, TheSettingDecidesWhatALineBreakBecomes) {
  const LineBreakCase cases[] = {
      {"\\t", "n\ne", {"n\te!"}},
      {"\\t", "a\r\n\r\n\nb", {"a\tb!"}},
      {"\\t", "a\rb", {"a\tb!"}},
      {";", "n\ne", {"n!", "e!"}},
      {"\\n", "n\ne", {"n\ne!"}},
      {"\\r\\n", "n\ne", {"n\r\ne!"}},
      {"", "n\ne", {"ne!"}},
      {"\\x", "n\ne", {"n\\xe!"}},
  };
  for (const LineBreakCase& c : cases) {
    InterpreterRig rig;
    rig.interpreter.setSettings({true, c.setting});
    rig.type(c.typed);
    EXPECT_EQ(rig.actions(), c.expected) << c.setting;
  }
}

// The source is asked again for each typed line, so a changed setting takes effect without another
// call to the interpreter.
TEST(LineBreaks, ASourceIsReadForEachLine) {
  InterpreterRig rig;
  std::string stored = ";";
  rig.interpreter.setLineBreakSource([&] { return stored; });
  rig.type("n\ne");
  stored = "\\t";
  rig.type("n\ne");
  EXPECT_EQ(rig.actions(), (Script{"n!", "e!", "n\te!"}));
}

TEST(LineBreaks, SettingsComeFromTheProfileWithTheirDefaults) {
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  // The profile holds neither key yet, so these are the built-in defaults.
  CommandSettings defaults = ReadCommandSettings(profile);
  EXPECT_TRUE(defaults.keepLastLine);
  EXPECT_EQ(defaults.lineBreak, "\\t");
  profile.writeInt("Options", "KeepLastline", 0);
  profile.writeString("Options", "CR_LF", ";");
  CommandSettings s = ReadCommandSettings(profile);
  EXPECT_FALSE(s.keepLastLine);
  EXPECT_EQ(s.lineBreak, ";");
}

// Recalling an entry moves it to the end, which shifts the numbers. From look, north: "!" resends
// north, "!lo" leaves north, look, and "!0" then finds north and restores look, north. The "!"
// texts themselves are not recorded.
TEST(History, RecallByNewestNumberAndPrefix) {
  InterpreterRig rig;
  rig.type("look");
  rig.type("north");
  rig.frame.clear();
  rig.type("!");
  rig.type("!lo");
  rig.type("!0");  // the oldest, which is now north: !lo moved look to the end
  EXPECT_EQ(rig.actions(), (Script{"north!", "look!", "north!"}));
  EXPECT_EQ(rig.interpreter.history().items(), (Script{"look", "north"}));
}

// Two entries have the numbers 0 and 1, so 2 and -1 are already out of range. A prefix is compared
// with its case: "!LO" does not find "look", although the history treats the two as the same entry
// when adding.
TEST(History, RecallFailuresShowTheirMessageAndSendNothing) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {{"!99", "#History not range!\n"}, {"!2", "#History not range!\n"}, {"!-1", "#History not range!\n"},
               {"!zz", "#History not found!\n"}, {"!LO", "#History not found!\n"}};
  for (const Case& c : cases) {
    InterpreterRig rig;
    rig.type("look");
    rig.type("north");
    rig.frame.clear();
    rig.type(c.typed);
    EXPECT_EQ(rig.actions(), (Script{std::string("show:") + c.message})) << c.typed;
    EXPECT_EQ(rig.input.text(), "north") << c.typed;  // the last list item
  }
}

// Both settings are tried because with keepLastLine off the list can end in an empty item, which
// must not be taken for the newest line.
TEST(History, RecallOnAnEmptyHistoryIsOutOfRange) {
  for (bool keep : {true, false}) {
    InterpreterRig rig;
    rig.interpreter.setSettings({keep, "\\t"});
    rig.type("!");
    EXPECT_EQ(rig.actions(), (Script{"show:#History not range!\n"}));
  }
}

TEST(History, KeepLastLineOneKeepsTheLineSelected) {
  InterpreterRig rig;
  rig.type("look");
  EXPECT_EQ(rig.input.text(), "look");
  EXPECT_TRUE(rig.input.textSelected);
  EXPECT_EQ(rig.input.list, (Script{"look"}));
}

// The empty item closes the list and is the selected one. It takes a number, 2 here, but cannot be
// recalled: "!" steps over it to "b", and "!2" is refused as out of range.
TEST(History, KeepLastLineZeroClearsTheBoxAndNumbersAroundTheEmptyItem) {
  InterpreterRig rig;
  rig.interpreter.setSettings({false, "\\t"});
  rig.type("a");
  rig.type("b");
  EXPECT_EQ(rig.input.text(), "");
  EXPECT_EQ(rig.input.list, (Script{"a", "b", ""}));
  EXPECT_EQ(rig.input.selected, 2);
  rig.frame.clear();
  rig.type("!");
  rig.type("!0");
  rig.type("!2");
  EXPECT_EQ(rig.actions(), (Script{"b!", "a!", "show:#History not range!\n"}));
}

// The spelling typed last wins, and no second entry is added.
TEST(History, ACaseInsensitiveTwinIsReplaced) {
  InterpreterRig rig;
  rig.type("look");
  rig.type("LOOK");
  EXPECT_EQ(rig.interpreter.history().items(), (Script{"LOOK"}));
}

// The empty item counts towards the 31. Of c0 to c39, keeping the last line leaves c9 to c39;
// otherwise the empty item takes one place and leaves c10 to c39, with c39 at index 29.
TEST(History, AtMostThirtyOneItems) {
  for (bool keep : {true, false}) {
    CommandHistory history(keep);
    for (int i = 0; i < 40; ++i) history.add("c" + std::to_string(i));
    ASSERT_EQ(history.items().size(), 31u) << keep;
    EXPECT_EQ(history.items().front(), keep ? "c9" : "c10");
    EXPECT_EQ(keep ? history.items().back() : history.items()[29], "c39");
    if (!keep) {
      EXPECT_EQ(history.items().back(), "");
    }
  }
}

// With the setting off the list ends in an empty item. Adding after the switch has to remove it
// first, or it would sit between "a" and "b" and shift the recall numbers.
TEST(History, AnEmptyItemLeftBySwitchingKeepLastLineDoesNotStayAmidTheEntries) {
  CommandHistory history(false);
  history.add("a");
  history.setKeepLastLine(true);
  history.add("b");
  EXPECT_EQ(history.items(), (Script{"a", "b"}));
  history.setKeepLastLine(false);
  history.add("c");
  EXPECT_EQ(history.items(), (Script{"a", "b", "c", ""}));
  history.appendEmptyAndSelect();
  // The list already held four items, the last one empty. The call adds another behind it instead
  // of reusing it, so the selection is index 4.
  EXPECT_EQ(history.selected(), 4);
}

// A line typed while the server asks for a password.
struct SecretCase {
  const char* name;
  std::string typed;
  bool keepLastLine;
  // At 0 the password path has to work without the grammar, and the later "!" shows that recall
  // does not depend on the switch either.
  int syntaxSwitch;
};

class PasswordLine : public ::testing::TestWithParam<SecretCase> {};

// Whatever it looks like, the secret goes out as typed, once, without echo,
// and leaves neither the terminal (so the log) nor the history nor the box
// holding it.
TEST_P(PasswordLine, IsSentAsTypedUnshownAndForgotten) {
  const SecretCase& c = GetParam();
  InterpreterRig rig;
  rig.interpreter.setSettings({c.keepLastLine, "\\t"});
  rig.site.syntaxSwitch = c.syntaxSwitch;
  rig.aliases.names["kk"] = "kill rat";
  // Gives the history one known entry, so the "!" at the end has something harmless to recall.
  rig.type("look");
  const Script historyBefore = rig.interpreter.history().items();
  const Script listBefore = rig.input.list;
  int bottomCalls = 0;
  rig.interpreter.setBringTerminalToBottom([&] { ++bottomCalls; });
  // Captured by reference, so flipping it later ends the password mode without setting the
  // callback again.
  bool asking = true;
  rig.interpreter.setPasswordMode([&] { return asking; });
  rig.frame.clear();

  rig.type(c.typed);
  // Compares the whole script and not actions(), so that a status text quoting the secret would
  // fail the test too.
  EXPECT_EQ(rig.frame.script(), (Script{c.typed})) << "one send without echo, nothing shown";
  EXPECT_EQ(rig.interpreter.history().items(), historyBefore);
  EXPECT_EQ(rig.input.list, listBefore);
  // Holds for keepLastLine true as well, where an ordinary line would stay in the box.
  EXPECT_EQ(rig.input.text(), "");
  EXPECT_EQ(bottomCalls, 1);

  // Once the server echoes again, lines are commands again and the secret is
  // out of reach of "!".
  asking = false;
  rig.frame.clear();
  rig.type("!");
  EXPECT_EQ(rig.actions(), (Script{"look!"}));
}

// Each secret looks like something the interpreter would otherwise act on: grammar, a client
// command, a recall, an alias name or leading blanks to strip. Password mode therefore has to be
// checked before all of those steps.
INSTANTIATE_TEST_SUITE_P(
    Secrets, PasswordLine,
    ::testing::Values(SecretCase{"Plain", "hunter2", true, 1}, SecretCase{"KeepLastLineZero", "hunter2", false, 1},
                      SecretCase{"GrammarBytes", "a;b#3 c", true, 1}, SecretCase{"ClientCommand", "#wa 500", true, 1},
                      SecretCase{"RecallSyntax", "!1", true, 1}, SecretCase{"AliasName", "kk", true, 1},
                      SecretCase{"LeadingBlanksKept", "  pw", true, 1},
                      SecretCase{"SyntaxSwitchOff", "a;b", false, 0},
                      SecretCase{"Chinese", "\xC3\xDC\xC2\xEB", true, 1}),  // 密码
    [](const ::testing::TestParamInfo<SecretCase>& info) { return std::string(info.param.name); });

// The length limit applies in password mode too, so 4096 bytes are refused there as well.
TEST(PasswordLine, AnEmptyLineIsABareLineEndAndATooLongOneIsStillRefused) {
  InterpreterRig rig;
  rig.interpreter.setPasswordMode([] { return true; });
  rig.type("");
  EXPECT_EQ(rig.actions(), (Script{""}));
  rig.frame.clear();
  rig.type(std::string(4096, 'x'));
  EXPECT_TRUE(rig.frame.sends().empty());
}

TEST(InsertIntoInput, TextIsAppendedTheClipboardPastedOrTheTextSelected) {
  InterpreterRig rig;
  rig.input.setText("say ");
  rig.interpreter.AppendToInput("hello");
  EXPECT_EQ(rig.input.text(), "say hello");
  rig.input.clipboard = "!";
  // Set beforehand so that the check below can see it cleared: pasting happens at the caret and
  // must not replace a selected "say hello".
  rig.input.textSelected = true;
  rig.interpreter.PasteIntoInput();
  EXPECT_EQ(rig.input.text(), "say hello!");
  EXPECT_FALSE(rig.input.textSelected);
  rig.interpreter.SelectAndFocusInput();
  EXPECT_TRUE(rig.input.textSelected);
  // One focus request for each of the three calls. While the frame is minimised the count stays at
  // 3.
  EXPECT_EQ(rig.input.focusCount, 3);
  rig.input.minimised = true;
  rig.interpreter.AppendToInput("x");
  EXPECT_EQ(rig.input.focusCount, 3);
}

// setInput(nullptr) stands for the time before the box is created. Each of these four calls has to
// return without touching it, and not even a status text is logged.
TEST(InsertIntoInput, NothingHappensBeforeTheBoxExists) {
  InterpreterRig rig;
  rig.interpreter.setInput(nullptr);
  rig.interpreter.AppendToInput("x");
  rig.interpreter.PasteIntoInput();
  rig.interpreter.SelectAndFocusInput();
  rig.interpreter.ProcessInputLine();
  EXPECT_TRUE(rig.frame.script().empty());
}

}  // namespace
}  // namespace velko
