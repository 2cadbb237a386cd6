// The ";" and "#" grammar of typed lines: what reaches the server, in which
// order, with which echo and which waits.
#include <gtest/gtest.h>

#include "commands/command_grammar.h"
#include "commands/interpreter_rig.h"
#include "common/text_codec.h"

namespace velko {
namespace {

using test::InterpreterRig;
using test::Join;
using test::Repeated;
using Script = std::vector<std::string>;

struct GrammarCase {
  // Becomes part of the test's name through the generator below, so it has to be unique and made
  // of letters and digits.
  const char* name;
  std::string line;
  Script expected;  // "x!" sent with echo, "x" without, "~n" a wait of n ms
};

// GoogleTest finds this by argument-dependent lookup and prints the typed line on a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.line; }

class TypedLines : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(TypedLines, SendAndWaitAsTheGrammarSays) {
  InterpreterRig rig;
  // The fake echoes its arguments, so an expected "[hello/1]" proves both that the command word
  // was cut off and that mode 1 was passed.
  rig.interpreter.clientCommandSeams().testTriggers = [](const std::string& text, int mode) {
    return "[" + text + "/" + std::to_string(mode) + "]";
  };
  rig.type(GetParam().line);
  // actions() leaves out the status texts, which have a test of their own below.
  EXPECT_EQ(rig.actions(), GetParam().expected);
}

// A repeated command is sent without echo, and a pause follows each send, the last one included.
// The pauses fit (count - 10) * 10 ms with a floor of 10: 11 gives 10, 12 gives 20, 20 gives 100.
// A chat verb goes out once, but its pause still comes from the typed count, so "#20 tell bob hi"
// waits 100 ms. Waits of zero, below zero or without a number become 10 ms. "#testtarg" is
// recognised by its nine bytes and the tenth is skipped whatever it is, hence "#testtargXhello"
// tests "hello".
INSTANTIATE_TEST_SUITE_P(
    Grammar, TypedLines,
    ::testing::Values(
        GrammarCase{"PiecesRepeatsAndWaits", "look;#3 kill rat;#wa 500;get all",
                    Join({{"look!"}, Repeated("kill rat", 3, 10), {"~500", "get all!"}})},
        GrammarCase{"TwentyRepeatsPauseHundred", "#20 north", Repeated("north", 20, 100)},
        GrammarCase{"ElevenRepeatsStillTen", "#11 n", Repeated("n", 11, 10)},
        GrammarCase{"TwelveRepeatsPauseTwenty", "#12 n", Repeated("n", 12, 20)},
        GrammarCase{"ChatVerbRepeatsOnce", "#5 say hi", Repeated("say hi", 1, 10)},
        GrammarCase{"TellRepeatsOnceWithPauseOfCount", "#20 tell bob hi", Repeated("tell bob hi", 1, 100)},
        GrammarCase{"RepeatCommandTrimmed", "#3   n  ", Repeated("n", 3, 10)},
        GrammarCase{"RepeatOfChineseCommand", "#2 \xcb\xb5\xbb\xb0", Repeated("\xcb\xb5\xbb\xb0", 2, 10)},
        GrammarCase{"CountReadAsLeadingDigits", "#2x n", Repeated("n", 2, 10)},
        GrammarCase{"CountZeroSendsNothing", "#0 north", {}},
        GrammarCase{"WaitWord", "#wait 250", {"~250"}},
        GrammarCase{"WaitZeroIsTen", "#wa 0", {"~10"}},
        GrammarCase{"WaitNegativeIsTen", "#wa -40", {"~10"}},
        GrammarCase{"WaitWithoutNumberIsTen", "#wa soon", {"~10"}},
        GrammarCase{"HashWithoutBlankSendsTheRest", "#look", {"look!"}},
        GrammarCase{"HashNumberWithoutBlank", "#31", {"31!"}},
        GrammarCase{"ShortHashItemSentAsIs", "a;#;#b", {"a!", "#!", "#b!"}},
        GrammarCase{"EmptyPiecesAddNothing", ";;a;;b;", {"a!", "b!"}},
        GrammarCase{"ChannelVerbLineStillCut", "say hello;world", {"say hello!", "world!"}},
        GrammarCase{"HashChatVerbSendsBareVerbOnce", "#say hello", {"say"}},
        GrammarCase{"UnknownHashWordIsReported", "#xyz foo;n",
                    {"show:" + gbk(u8"#无法识别的命令,没有发送: ") + "#xyz foo", "n!"}},
        GrammarCase{"ClientCommandWithArgumentIsNoClientCommand", "#reconnect now",
                    {"show:" + gbk(u8"#无法识别的命令,没有发送: ") + "#reconnect now"}},
        GrammarCase{"Reconnect", "#reconnect", {"reconnect:"}},
        GrammarCase{"DisconnectThenMore", "#disconnect;n", {"disconnect:", "n!"}},
        GrammarCase{"TestTriggersShowsResult", "#testtarg hello",
                    {"show:" + gbk(u8"测试触发结果:") + "[hello/1]"}},
        GrammarCase{"TestTriggersTooShortDoesNothing", "#testtarg a", {}},
        GrammarCase{"TestTriggersKnownByNineBytes", "#testtargXhello",
                    {"show:" + gbk(u8"测试触发结果:") + "[hello/1]"}}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

// Builds its own interpreter, because the rig's sleeper only logs and cannot look at the sending
// flag during a wait.
TEST(Grammar, StatusPaneFollowsThePiecesAndTheFlagIsUpMeanwhile) {
  InterpreterRig rig;
  std::vector<bool> flagDuringWaits;
  // The sleeper has to be handed to the constructor before the interpreter exists, so it reaches
  // it through this pointer. It must be set before the first line runs, or the first wait
  // dereferences null.
  CommandInterpreter* self = nullptr;
  CommandInterpreter interpreter(rig.frame, rig.frame, rig.frame, rig.frame, rig.ui, rig.site, rig.pad,
                                 [&](std::int64_t ms) {
                                   flagDuringWaits.push_back(self->IsSendingCommandString());
                                   // Passing the wait on to the frame keeps "~10" in the same log
                                   // as the sends, which is what lets the order be checked.
                                   rig.frame.sleep(ms);
                                 });
  self = &interpreter;
  interpreter.RunCommandLine("look;#2 n");
  EXPECT_EQ(rig.frame.script(),
            (Script{"status:0:" + gbk(u8"发送命令串!请等待..."), "status:0:" + gbk(u8"正在发送命令串:") + "look",
                    "look!", "status:0:" + gbk(u8"正在发送命令串:") + "#2 n", "n", "~10", "n", "~10",
                    "status:0:" + gbk(u8"发送命令结束!")}));
  // "#2 n" waits twice, once after each send, and the flag is up both times; it is down again once
  // the line has ended.
  EXPECT_EQ(flagDuringWaits, (std::vector<bool>{true, true}));
  EXPECT_FALSE(interpreter.IsSendingCommandString());
}

TEST(Grammar, ClientCommandSeamsAreCalledAndEmptySeamsAreHarmless) {
  InterpreterRig rig;
  std::vector<std::string> calls;
  ClientCommandSeams& seams = rig.interpreter.clientCommandSeams();
  // A client command whose seam is unset is still recognised and swallowed, so its text does not
  // reach the server.
  rig.type("#opentimer;#closetimer;#chgtrigger;#boss");  // no seams yet: nothing, nothing sent
  EXPECT_TRUE(rig.frame.sends().empty());
  seams.setTriggersEnabled = [&](bool on) { calls.push_back(on ? "triggers on" : "triggers off"); };
  seams.startTimers = [&] { calls.push_back("start timers"); };
  seams.stopTimers = [&] { calls.push_back("stop timers"); };
  seams.bossHide = [&] { calls.push_back("boss"); };
  rig.type("#chgtrigger;#closetrigger;#opentimer;#closetimer;#boss");
  EXPECT_EQ(calls, (std::vector<std::string>{"triggers on", "triggers off", "start timers", "stop timers", "boss"}));
  EXPECT_TRUE(rig.frame.sends().empty());
  // False means that the text is no client command. The whole word has to match: "#bossy" is not
  // taken for "#boss".
  EXPECT_FALSE(rig.interpreter.RunClientCommand("look"));
  EXPECT_FALSE(rig.interpreter.RunClientCommand("#bossy"));
}

// The abort arrives inside the wait of "#wa 600000", after "a" has gone out. Neither "b" nor the
// repeats of "c" may follow once the sleeper returns.
TEST(Grammar, AbortingStopsAtTheNextWait) {
  InterpreterRig rig;
  CommandInterpreter* self = nullptr;
  CommandInterpreter interpreter(rig.frame, rig.frame, rig.frame, rig.frame, rig.ui, rig.site, rig.pad,
                                 [&](std::int64_t ms) {
                                   rig.frame.sleep(ms);
                                   self->AbortRunningLine();  // the window closes during the wait
                                 });
  self = &interpreter;
  interpreter.RunCommandLine("a;#wa 600000;b;#3 c");
  EXPECT_EQ(rig.frame.sends(), (Script{"a!"}));
}

// A line counts as a command line if it holds ";" or "#", unless it starts with a channel verb and
// a blank. The verb is compared as a whole word and with its case, so "sayit;x" and "Say a;b" both
// count. This does not decide the cutting: a typed "say hello;world" is still split, as a case
// above shows.
TEST(CommandLineTest, ChannelVerbsAndSyntax) {
  EXPECT_EQ(ChannelVerbs().size(), 29u);
  EXPECT_EQ(ChannelVerbs().front(), "say");
  EXPECT_EQ(ChannelVerbs().back(), "describe");
  struct Case {
    const char* text;
    bool commandLine;
  } cases[] = {{"look;n", true},       {"#3 n", true},          {"say a;b", false},  {"tell bob #1", false},
               {"describe x;y", false}, {"sayit;x", true},      {"look", false},     {"say", false},
               {"Say a;b", true},       {"\xb1\xb1;n", true}};
  for (const Case& c : cases) EXPECT_EQ(IsCommandLine(c.text), c.commandLine) << c.text;
}

// Blanks and a sign may lead, reading stops at the first other character, and no digits give 0. A
// number that is too large stops at 2147483647, although the result type could hold more.
TEST(CommandLineTest, NumbersReadLikeTheCLibraryWithoutOverflow) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {{"12", 12}, {"  7x", 7}, {"-3", -3}, {"+4", 4}, {"abc", 0}, {"", 0}, {"99999999999999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
  EXPECT_EQ(RepeatPauseMs(1), 10);
  EXPECT_EQ(RepeatPauseMs(10), 10);
  EXPECT_EQ(RepeatPauseMs(100), 900);
}

}  // namespace
}  // namespace velko
