#include "net/session_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sites/site_record.h"

namespace velko {
namespace {

using namespace std::string_literals;

// Records the receive road's output as one readable event list.
class RecordingSink : public SessionReceiver::Sink {
 public:
  void dispatchServerMessage(const std::string& message) override { events.push_back("msg[" + message + "]"); }
  void locationHint(const std::string& hint) override { events.push_back("hint[" + hint + "]"); }
  void processLine(const std::string& line, bool newline, bool flush) override {
    events.push_back("line[" + line + "]" + (newline ? "n" : "") + (flush ? "f" : ""));
  }
  void partialLine(const std::string& text, std::size_t shownBefore) override {
    events.push_back((shownBefore > 0 ? "more[" : "partial[") + text + "]");
  }
  void partialLineEnded(const std::string& line, const std::string& rest, bool addsText) override {
    events.push_back((addsText ? "whole[" : "ended[") + line + "|" + rest + "]");
  }
  void flushOutput() override { events.push_back("flush"); }
  void serverEcho(bool serverEchoes) override { events.push_back(serverEchoes ? "willEcho" : "wontEcho"); }
  void tailHeld() override { events.push_back("held"); }
  std::vector<std::string> events;
};

class SessionReceiverTest : public ::testing::Test {
 protected:
  SessionReceiverTest() {
    site.frameStartByte = 25;
    site.frameEndByte = 26;
  }
  std::vector<std::string> run(const std::vector<std::string>& reads) {
    for (const std::string& r : reads) receiver.receive(r);
    return sink.events;
  }
  SiteRecord site;
  RecordingSink sink;
  SessionReceiver receiver{site, sink};
};

using Events = std::vector<std::string>;

TEST_F(SessionReceiverTest, CompleteLinesThenOneFlush) {
  EXPECT_EQ(run({"abc\r\ndef\r\n"}), (Events{"line[abc]n", "line[def]n", "flush"}));
}

// The unfinished end of a read is shown at once; the next read tells a
// prompt (its line end comes next) from a line cut by the read (more text).
TEST_F(SessionReceiverTest, APartialLineIsShownAtOnceAndTheNextReadSaysWhatItWas) {
  struct Case {
    std::vector<std::string> reads;
    Events expect;
  } cases[] = {
      {{"name: ", "\r\nbob\r\n"}, {"partial[name: ]", "ended[name: |]", "line[bob]n", "flush"}},
      {{"hp> ", "\x1b[0m\r\n"}, {"partial[hp> ]", "ended[hp> \x1b[0m|\x1b[0m]", "flush"}},
      {{"a long li", "ne\r\nnext\r\n"}, {"partial[a long li]", "whole[a long line|ne]", "line[next]n", "flush"}},
      {{"ab", "cd", "ef\n"}, {"partial[ab]", "more[abcd]", "whole[abcdef|ef]", "flush"}},
      {{"ab", "\x1b[3", "1mcd\n"}, {"partial[ab]", "whole[ab\x1b[31mcd|\x1b[31mcd]", "flush"}},
  };
  for (const Case& c : cases) {
    SessionReceiver fresh(site, sink);
    sink.events.clear();
    for (const std::string& r : c.reads) fresh.receive(r);
    EXPECT_EQ(sink.events, c.expect) << c.reads[0];
  }
}

TEST_F(SessionReceiverTest, AnAnsweredPromptEndsWhereItStands) {
  receiver.receive("name: ");
  receiver.endPartialLine();
  EXPECT_EQ(run({"bob\r\n"}), (Events{"partial[name: ]", "line[bob]n", "flush"}));
}

// A read that ends in a line end and a colour reset holds no row: the colour
// waits for the text it colours.
TEST_F(SessionReceiverTest, APartialLineOfOnlyEscapeSequencesWaitsForItsText) {
  EXPECT_EQ(run({"tell\r\n\x1b[2;37;0m", "say\r\n"}),
            (Events{"line[tell]n", "flush", "line[\x1b[2;37;0msay]n", "flush"}));
  sink.events.clear();
  EXPECT_EQ(run({"> ", "\x1b[0m", "\r\n"}), (Events{"partial[> ]", "ended[> \x1b[0m|\x1b[0m]", "flush"}));
}

// At the end of the connection nothing held back is lost, and a held colour
// alone makes no row.
TEST_F(SessionReceiverTest, WhatIsHeldAtTheEndOfTheConnectionIsShown) {
  struct Case {
    std::vector<std::string> reads;
    Events expect;
  } cases[] = {
      {{"Goodbye \xd6"}, {"line[Goodbye \xd6]n", "flush"}},
      {{"bye\r\n\x1b[0m"}, {"line[bye]n", "flush", "flush"}},
      {{"> "}, {"partial[> ]", "ended[> |]", "flush"}},
      {{"> ", "x\x1b[3"}, {"partial[> ]", "whole[> x\x1b[3|x\x1b[3]", "flush"}},
  };
  for (const Case& c : cases) {
    SessionReceiver fresh(site, sink);
    sink.events.clear();
    for (const std::string& r : c.reads) fresh.receive(r);
    fresh.finish();
    EXPECT_EQ(sink.events, c.expect) << c.reads[0];
  }
}

TEST_F(SessionReceiverTest, ALineCutInsideACharacterOrSequenceWaitsForTheRest) {
  // 中 is D6 D0; a read that ends between its bytes, or inside ESC[31m, holds
  // the partial line back so the player never sees two broken halves.
  struct Case {
    std::vector<std::string> reads;
    Events expect;
  } cases[] = {
      {{"one\r\nab\xd6", "\xd0" "cd\r\n"}, {"line[one]n", "flush", "line[ab\xd6\xd0" "cd]n", "flush"}},
      {{"x\x1b[3", "1mred\r\n"}, {"line[x\x1b[31mred]n", "flush"}},
      {{"x\x1b", "[0m> "}, {"partial[x\x1b[0m> ]"}},
      // Cut on a character boundary: shown at once, then completed.
      {{"ab\xd6\xd0", "cd\r\n"}, {"partial[ab\xd6\xd0]", "whole[ab\xd6\xd0" "cd|cd]", "flush"}},
  };
  for (const Case& c : cases) {
    SessionReceiver fresh(site, sink);
    sink.events.clear();
    for (const std::string& r : c.reads) fresh.receive(r);
    EXPECT_EQ(sink.events, c.expect) << c.reads[0];
  }
}

TEST_F(SessionReceiverTest, AHeldPartialLineDoesNotOutliveItsConnection) {
  receiver.receive("ab\xd6");
  receiver.reset();
  EXPECT_EQ(run({"new\r\n"}), (Events{"line[new]n", "flush"}));
}

TEST_F(SessionReceiverTest, LinesThenPrompt) {
  EXPECT_EQ(run({"one\ntwo\n> "}), (Events{"line[one]n", "line[two]n", "partial[> ]"}));
}

TEST_F(SessionReceiverTest, EmptyLinesReachThePipeline) {
  EXPECT_EQ(run({"\r\n\r\n"}), (Events{"line[]n", "line[]n", "flush"}));
}

TEST_F(SessionReceiverTest, ReadOfOnlyCarriageReturnsFlushes) {
  EXPECT_EQ(run({"\r\r"}), (Events{"flush"}));
}

TEST_F(SessionReceiverTest, FramedMessageCutOutAndTextAroundItJoined) {
  EXPECT_EQ(run({"a\x19statu 1\x1A" "b\n"}), (Events{"msg[\x19statu 1]", "line[ab]n", "flush"}));
}

TEST_F(SessionReceiverTest, SeveralMessagesInOneRead) {
  EXPECT_EQ(run({"\x19one\x1A\x19two\x1Ax\n"}), (Events{"msg[\x19one]", "msg[\x19two]", "line[x]n", "flush"}));
}

TEST_F(SessionReceiverTest, MessageSplitOverThreeReads) {
  EXPECT_EQ(run({"before\nhead\x19ptext ab", "cd", "ef\x1Atail\n"}),
            (Events{"line[before]n", "partial[head]", "flush", "msg[\x19ptext abcdef]", "whole[headtail|tail]",
                    "flush"}));
}

TEST_F(SessionReceiverTest, FrameBytesComeFromTheSite) {
  site.frameStartByte = 0x101;  // only the low 8 bits count
  site.frameEndByte = 2;
  EXPECT_EQ(run({"a\x01msg\x02" "b\x19\n"}), (Events{"msg[\x01msg]", "line[ab\x19]n", "flush"}));
}

TEST_F(SessionReceiverTest, CursorSequencesAndTelnetRemoved) {
  EXPECT_EQ(run({"\xFF\xFD\x18\xFF\xFD\x1F" "a\x1b[Kb\x1b[256Dc\xFF\xFB\x01\n"s}),
            (Events{"willEcho", "line[abc]n", "flush"}));
}

// The session must know a password is asked for before the prompt's line
// reaches the auto-login, which answers it at once.
TEST_F(SessionReceiverTest, EchoNegotiationComesBeforeTheLinesOfItsRead) {
  receiver.receive("ok\r\npass:\xFF\xFB\x01"s);
  receiver.endPartialLine();  // the password went out
  EXPECT_EQ(run({"\xFF\xFC\x01\r\nin\r\n"s}),
            (Events{"willEcho", "line[ok]n", "partial[pass:]", "wontEcho", "line[\xFF\xFC\x01]n", "line[in]n", "flush"}));
}

TEST_F(SessionReceiverTest, NulDropsOnlyItself) {
  EXPECT_EQ(run({"ab\0c\nd\0\n"s}), (Events{"line[abc]n", "line[d]n", "flush"}));
}

TEST_F(SessionReceiverTest, LineFeedAfterABrokenLeadByteStillEndsTheLine) {
  EXPECT_EQ(run({"x\xB0\ny\n"s}), (Events{"line[x\xB0]n", "line[y]n", "flush"}));
}

TEST_F(SessionReceiverTest, ANewConnectionStartsOutsideTheDeadFrame) {
  run({"\x19statu cut off"});
  ASSERT_TRUE(receiver.insideFrame());
  receiver.reset();
  sink.events.clear();
  EXPECT_EQ(run({"welcome\n"}), (Events{"line[welcome]n", "flush"}));
  EXPECT_FALSE(receiver.insideFrame());
}

TEST_F(SessionReceiverTest, RunawayFrameIsAbandoned) {
  run({"\x19statu "});
  const std::string chunk(4096, 'x');
  for (std::size_t n = 0; n <= SessionReceiver::maxFrame / chunk.size(); ++n) receiver.receive(chunk);
  EXPECT_FALSE(receiver.insideFrame());
  sink.events.clear();
  // The reads after the abandoned frame are text of one line.
  EXPECT_EQ(run({"back\n"}), (Events{"line[" + chunk + "back]n", "flush"}));
}

// The unfinished end of a read that filled the read buffer is a line the
// read cut: it waits for the next read and reaches everyone whole, once.
// When no read follows, it was a prompt after all and is shown then.
TEST_F(SessionReceiverTest, TheEndOfAFullReadWaitsForTheRestOfItsLine) {
  const std::string rows(SessionReceiver::fullRead - 10, 'r');
  const std::string full = rows.substr(0, rows.size() - 1) + "\n" + "cut piece ";
  ASSERT_EQ(full.size(), SessionReceiver::fullRead);
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    bool release;
    Events expect;
  };
  const std::string row = "line[" + rows.substr(0, rows.size() - 1) + "]n";
  const Case cases[] = {
      {"the rest comes", {full, "ends here\n"}, false, {row, "held", "flush", "line[cut piece ends here]n", "flush"}},
      {"only its line end comes", {full, "\n"}, false, {row, "held", "flush", "line[cut piece ]n", "flush"}},
      {"nothing comes", {full}, true, {row, "held", "flush", "partial[cut piece ]"}},
      {"a shown prompt grows by a full read",
       {"> ", std::string(SessionReceiver::fullRead, 'm'), "end\n"},
       false,
       {"partial[> ]", "held", "whole[> " + std::string(SessionReceiver::fullRead, 'm') + "end|" +
                                  std::string(SessionReceiver::fullRead, 'm') + "end]",
        "flush"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    receiver.reset();
    sink.events.clear();
    run(c.reads);
    if (c.release) receiver.releaseHeldTail();
    EXPECT_EQ(sink.events, c.expect);
  }
}

TEST_F(SessionReceiverTest, HintOfALocationGoesOutWithTheMessage) {
  EXPECT_EQ(run({"bnway\x1b[1;33m" "Yard\x1b[2;37;0m\x19" "exits\x1A"}),
            (Events{"hint[Yard]", "msg[\x19" "exits]", "partial[bnway\x1b[1;33mYard\x1b[2;37;0m]"}));
}

struct HintCase {
  const char* name;
  std::string text;
  std::string hint;
};

class HintCases : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintCases, Extracts) { EXPECT_EQ(SessionReceiver::extractHint(GetParam().text), GetParam().hint); }

INSTANTIATE_TEST_SUITE_P(
    Hints, HintCases,
    ::testing::Values(HintCase{"Plain", "bnway\x1b[1;32mRoad\x1b[2;37m", "Road"},
                      HintCase{"NoKeyword", "xx\x1b[1;32mRoad\x1b[2;37m", ""},
                      HintCase{"KeywordAfterwards", "\x1b[1;32mRoad\x1b[2;37mbnway", "Road"},
                      HintCase{"NoSecond", "bnway\x1b[1;32mRoad", ""},
                      HintCase{"TooFarApart", "bnway\x1b[1;32m" + std::string(23, 'r') + "\x1b[2;37m", ""},
                      HintCase{"JustNear", "bnway\x1b[1;32m" + std::string(22, 'r') + "\x1b[2;37m", std::string(22, 'r')},
                      HintCase{"SecondBeforeFirst", "bnway\x1b[2;37mx\x1b[1;32mRoad", ""},
                      HintCase{"EmptyBetween", "bnway\x1b[1;32m\x1b[2;37m", ""},
                      // "bnway" hidden in the second byte of a character is not the keyword.
                      HintCase{"KeywordInsideACharacter", "\xB0" "bnway\x1b[1;32mRoad\x1b[2;37m", ""},
                      HintCase{"ChineseHint", "bnway\x1b[1;33m\xB9\xE3\xB3\xA1\x1b[2;37;0m", "\xB9\xE3\xB3\xA1"}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko
