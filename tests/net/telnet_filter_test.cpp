#include "net/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velko {
namespace {

using namespace std::string_literals;

// The opening of a Chinese LPMud server as measured: DO TTYPE, DO NAWS,
// DO NEW-ENVIRON, WILL MCCP2, WILL MSSP, WILL CHARSET, WILL MSP.
const std::string lpmudOpening = "\xFF\xFD\x18\xFF\xFD\x1F\xFF\xFD\x27\xFF\xFB\x56\xFF\xFB\x46\xFF\xFB\x2A\xFF\xFB\x5A"s;
const std::string gbkWelcome = "\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\r\n"s;  // 欢迎光临

std::string filterAll(const std::vector<std::string>& reads) {
  TelnetFilter filter;
  std::string out;
  for (const std::string& r : reads) filter.filter(r, out);
  return out;
}

struct Case {
  const char* name;
  std::vector<std::string> reads;
  std::string expected;
};

class TelnetFilterCases : public ::testing::TestWithParam<Case> {};

TEST_P(TelnetFilterCases, LeavesOnlyTheText) { EXPECT_EQ(filterAll(GetParam().reads), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Streams, TelnetFilterCases,
    ::testing::Values(
        Case{"MeasuredOpening", {lpmudOpening + gbkWelcome}, gbkWelcome},
        Case{"WillEchoAfterPasswordPrompt", {"password:\xFF\xFB\x01"s}, "password:"},
        Case{"WontEchoStaysForTheLoginMessage", {"\xFF\xFC\x01ok"s}, "\xFF\xFC\x01ok"s},
        Case{"WontEchoCutByTheRead", {"a\xFF"s, "\xFC"s, "\x01z"s}, "a\xFF\xFC\x01z"s},
        Case{"OtherWontKeepsNothing", {"a\xFF\xFC\x03z"s}, "az"},
        Case{"DontAndDo", {"a\xFF\xFE\x01\xFF\xFD\x01z"s}, "az"},
        Case{"EscapedIac", {"a\xFF\xFFz"s}, "a\xFFz"s},
        Case{"EscapedIacCutByTheRead", {"a\xFF"s, "\xFFz"s}, "a\xFFz"s},
        Case{"GoAheadAfterPrompt", {"> \xFF\xF9"s}, "> "},
        Case{"EndOfRecordNopAndFriends", {"\xFF\xEF" "a\xFF\xF1" "b\xFF\xF6" "c\xFF\xEC"s}, "abc"},
        Case{"SubnegotiationRemoved", {"a\xFF\xFA\x46\x01\x02\x00\x03\xFF\xF0z"s}, "az"},
        Case{"SubnegotiationAcrossReads", {"a\xFF\xFA\x18", "\x01\xFF", "\xFF\x05\xFF", "\xF0z"s}, "az"},
        Case{"NulBytesDroppedOnly", {"ab\0cd\0\0e\r\n"s}, "abcde\r\n"},
        Case{"NulInsideSubnegotiationIsNotText", {"\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0ok"s}, "ok"},
        Case{"StrayIacBeforeText", {"a\xFF" "bc"s}, "abc"},
        Case{"SecondBytesOfGbkUntouched", {"\xB5\x5B\xB0\x5C\xC4\xE3"s}, "\xB5\x5B\xB0\x5C\xC4\xE3"s},
        // Long runs of text are searched in blocks: a NUL and a command deep in one.
        Case{"LongTextWithNulAndCommand", {"0123456789abcdefghijklmnopqrstu\0vwxyz0123456789ABCDEFGHIJ\xFF\xF1KLMNOPQRSTUVWXYZ"s},
             "0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TelnetFilter, EverySplitOfTheOpeningGivesTheSameText) {
  const std::string stream = "abc" + lpmudOpening + gbkWelcome + "pwd:\xFF\xFB\x01" + "\xFF\xFC\x01" + "end";
  const std::string expected = "abc" + gbkWelcome + "pwd:\xFF\xFC\x01" + "end";
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    EXPECT_EQ(filterAll({stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
  }
}

// What a filter reports of the echo negotiation: "W" for WILL ECHO, "w" for
// WONT ECHO, in order; what it answers about the echo: "D" for DO ECHO, "d"
// for DONT ECHO, "n" for WONT ECHO (the answers about other options are the
// option layer's tests); and the text it leaves.
struct EchoRun {
  std::string reports;
  std::string text;
  std::string answers;
};

EchoRun runWithReports(const std::vector<std::string>& reads) {
  TelnetFilter filter;
  EchoRun run;
  filter.setEchoReport([&run](bool serverEchoes) { run.reports += serverEchoes ? 'W' : 'w'; });
  filter.setReply([&run](std::string_view bytes) {
    if (bytes == "\xFF\xFD\x01"s) {
      run.answers += 'D';
    } else if (bytes == "\xFF\xFE\x01"s) {
      run.answers += 'd';
    } else if (bytes == "\xFF\xFC\x01"s) {
      run.answers += 'n';
    } else if (bytes.size() == 3 && bytes[2] == '\x01') {
      run.answers += '?';
    }
  });
  for (const std::string& r : reads) filter.filter(r, run.text);
  return run;
}

struct EchoCase {
  const char* name;
  std::string stream;
  std::string reports;
  std::string text;
  std::string answers;
};

class TelnetEchoReports : public ::testing::TestWithParam<EchoCase> {};

// Each stream, whole and cut into two reads at every byte: the same reports
// and the same text, so a command cut by a read is neither lost nor doubled.
TEST_P(TelnetEchoReports, SameAtEverySplitOfTheRead) {
  const EchoCase& c = GetParam();
  for (std::size_t cut = 0; cut <= c.stream.size(); ++cut) {
    EchoRun run = runWithReports({c.stream.substr(0, cut), c.stream.substr(cut)});
    EXPECT_EQ(run.reports, c.reports) << "cut at " << cut;
    EXPECT_EQ(run.text, c.text) << "cut at " << cut;
    EXPECT_EQ(run.answers, c.answers) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TelnetEchoReports,
    ::testing::Values(
        EchoCase{"PasswordPromptThenLogin",
                 "\xC3\xDC\xC2\xEB\xA3\xBA\xFF\xFB\x01" "abc\r\n\xFF\xFC\x01\r\nhi"s,  // 密码：
                 "Ww", "\xC3\xDC\xC2\xEB\xA3\xBA" "abc\r\n\xFF\xFC\x01\r\nhi"s, "Dd"},
        // A repeated WILL changes nothing: answering it again could start a loop.
        EchoCase{"WillEchoBeforeEachRetry", "p:\xFF\xFB\x01" "bad\r\n\xFF\xFB\x01p:"s, "WW", "p:bad\r\np:", "D"},
        EchoCase{"TakenAgainAfterALaterPrompt", "\xFF\xFB\x01" "a\xFF\xFC\x01" "b\xFF\xFB\x01"s, "WwW",
                 "a\xFF\xFC\x01" "b"s, "DdD"},
        // The echo is off from the start: a WONT ECHO confirms it and needs no answer.
        EchoCase{"WontEchoWhileOffIsNotAnswered", "a\xFF\xFC\x01" "b"s, "w", "a\xFF\xFC\x01" "b"s, ""},
        EchoCase{"AfterTheMeasuredOpening", lpmudOpening + "\xFF\xFB\x01" + gbkWelcome, "W", gbkWelcome, "D"},
        // Only the server's WILL / WONT of option 1 is about who echoes; the
        // client never echoes for the server, so DO ECHO is refused once.
        EchoCase{"DoAndDontEchoAreNotReported", "a\xFF\xFD\x01" "b\xFF\xFE\x01" "c"s, "", "abc", "n"},
        EchoCase{"OtherOptionsAreNotReported", "a\xFF\xFB\x03" "b\xFF\xFC\x03" "c\xFF\xFB\x02"s, "", "abc", ""},
        // IAC IAC is a data byte 0xFF, so the FB 01 after it is text, not a command.
        EchoCase{"EscapedIacBeforeFb01IsText", "a\xFF\xFF\xFB\x01z"s, "", "a\xFF\xFB\x01z"s, ""},
        EchoCase{"InsideASubnegotiationIsData", "a\xFF\xFA\x18\xFB\x01\xFF\xFC\x01\xFF\xF0z"s, "", "az", ""},
        EchoCase{"AfterASubnegotiationCounts", "\xFF\xFA\x18\x01\xFF\xF0\xFF\xFB\x01z"s, "W", "z", "D"}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

TEST(TelnetFilter, EchoCommandCutOverThreeReadsIsReportedOnceWhenComplete) {
  TelnetFilter filter;
  std::string reports, text;
  filter.setEchoReport([&reports](bool serverEchoes) { reports += serverEchoes ? 'W' : 'w'; });
  filter.filter("pwd:\xFF"s, text);
  filter.filter("\xFB"s, text);
  EXPECT_EQ(reports, "") << "not before the option byte has come";
  filter.filter("\x01"s, text);
  EXPECT_EQ(reports, "W");
  EXPECT_EQ(text, "pwd:");
}

TEST(TelnetFilter, ResetDropsAHalfEchoCommand) {
  EchoRun run;
  TelnetFilter filter;
  filter.setEchoReport([&run](bool serverEchoes) { run.reports += serverEchoes ? 'W' : 'w'; });
  filter.filter("x\xFF\xFB"s, run.text);
  filter.reset();
  filter.filter("\x01y"s, run.text);
  EXPECT_EQ(run.reports, "") << "the option byte of a dead connection's command is text of the new one";
  EXPECT_EQ(run.text, "x\x01y"s);
}

TEST(TelnetFilter, RunawaySubnegotiationIsAbandonedAndTextResumes) {
  TelnetFilter filter;
  std::string out;
  filter.filter("a\xFF\xFA\x46"s, out);
  filter.filter(std::string(TelnetFilter::maxSubnegotiation, 'x'), out);
  EXPECT_TRUE(filter.idle());
  filter.filter("tail", out);
  EXPECT_EQ(out, "atail");
}

TEST(TelnetFilter, ResetForgetsAHalfCommand) {
  TelnetFilter filter;
  std::string out;
  filter.filter("a\xFF\xFA\x18"s, out);
  EXPECT_FALSE(filter.idle());
  filter.reset();
  filter.filter("next", out);
  EXPECT_EQ(out, "anext");
}

}  // namespace
}  // namespace velko
