/*
 * Sends lines through a LinePipeline whose consumers and display callback write to one log, so a
 * test can check both what a stage received and in which order. The data consumer gets the line as
 * received; after that the pipeline strips echoed commands, drops some lines and passes the rest
 * on. It sees later changes to the fixture's site and userName, so tests set them just before
 * ProcessLine.
 */
#include "net/line_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text_codec.h"
#include "sites/site_record.h"

namespace velko {
namespace {

using namespace std::string_literals;

const std::string marker = LinePipeline::echoMarker;

class LinePipelineTest : public ::testing::Test {
 protected:
  // An entry is a stage prefix and the text; for triggers the prefix also holds the source kind,
  // so kind 1 gives "trigger1:".
  LinePipelineTest() {
    LineConsumers& c = pipeline.consumers();
    c.dataArrived = [this](const std::string& t) { log.push_back("data:" + t); };
    c.addRelatedText = [this](const std::string& t) { log.push_back("related:" + t); };
    c.triggersEnabled = [this] { return triggersOn; };
    c.matchTriggers = [this](const std::string& t, int kind, std::string_view) { log.push_back("trigger" + std::to_string(kind) + ":" + t); };
    c.answerLoginPrompt = [this](const std::string& t) { log.push_back("login:" + t); };
    c.parseHpLine = [this](const std::string& t) { log.push_back("hp:" + t); };
    c.lastLine = [this](const std::string& t) { log.push_back("last:" + t); };
  }

  std::vector<std::string> shownOnly() const {
    std::vector<std::string> out;
    for (const std::string& e : log) {
      if (e.rfind("show", 0) == 0) out.push_back(e);
    }
    return out;
  }

  SiteRecord site;
  std::string userName;
  bool triggersOn = true;
  std::vector<std::string> log;
  // Declared last because it is built from site and userName and its callback writes to log. The
  // tag adds n for newline and f for flush, as in "shownf:".
  LinePipeline pipeline{site, userName, [this](const std::string& t, bool newline, bool flush) {
                          log.push_back("show" + std::string(newline ? "n" : "") + (flush ? "f" : "") + ":" + t);
                        }};
};

// The line contains 你, which is what sends it to the related text while userName is empty.
TEST_F(LinePipelineTest, ConsumersRunInTheirFixedOrder) {
  pipeline.ProcessLine(gbk(u8"你看到一只猫"), true, false);
  const std::string line = gbk(u8"你看到一只猫");
  EXPECT_EQ(log, (std::vector<std::string>{"data:" + line, "related:" + line, "trigger1:" + line, "login:" + line,
                                           "hp:" + line, "shownf:" + line, "last:" + line}));
  EXPECT_TRUE(pipeline.currentLine().empty());
}

TEST_F(LinePipelineTest, TriggersSwitchedOffAreSkipped) {
  triggersOn = false;
  pipeline.ProcessLine("look", true, true);
  for (const std::string& e : log) EXPECT_NE(e.rfind("trigger", 0), 0u) << e;
}

// FF FC 01 is telnet's WONT ECHO. Both sequences in the line are replaced, each by the user name
// and the login message, and the text between them stays.
TEST_F(LinePipelineTest, WontEchoBecomesTheLoginMessage) {
  userName = "bob";
  pipeline.ProcessLine("\xFF\xFC\x01" "ok\xFF\xFC\x01"s, true, true);
  const std::string expected = "bob" + gbk(u8"登录成功!") + "ok" + "bob" + gbk(u8"登录成功!");
  EXPECT_EQ(shownOnly(), (std::vector<std::string>{"shownf:" + expected}));
  EXPECT_EQ(log.front(), "data:\xFF\xFC\x01" "ok\xFF\xFC\x01"s) << "DataArrived gets the line as received";
}

struct EchoCase {
  const char* name;
  std::string line;
  std::string shown;  // empty: dropped
};

class EchoMarkerCases : public LinePipelineTest, public ::testing::WithParamInterface<EchoCase> {};

// Everything up to the last marker goes, then the length left decides: "n" and "look" are shown,
// while two bytes such as "ab", or nothing at all, mean a dropped line.
TEST_P(EchoMarkerCases, Strips) {
  pipeline.ProcessLine(GetParam().line, true, true);
  if (GetParam().shown.empty()) {
    EXPECT_TRUE(shownOnly().empty());
    EXPECT_EQ(log.size(), 1u) << "a dropped line reaches only DataArrived";
  } else {
    EXPECT_EQ(shownOnly(), (std::vector<std::string>{"shownf:" + GetParam().shown}));
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, EchoMarkerCases,
                         ::testing::Values(EchoCase{"Command", marker + "look", "look"},
                                           EchoCase{"TwoBytesLeftAreDropped", marker + "ab", ""},
                                           EchoCase{"ChineseTwoBytesDropped", marker + "\xC4\xE3", ""},
                                           EchoCase{"TextBeforeGoes", "xx" + marker + "look", "look"},
                                           EchoCase{"Repeated", marker + "a" + marker + "north", "north"},
                                           EchoCase{"NothingLeft", marker, ""},
                                           EchoCase{"EmptyLine", "", ""},
                                           EchoCase{"OneByteLeftIsShown", marker + "n", "n"}),
                         [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

TEST_F(LinePipelineTest, DroppedLineLeavesTheLastLineAlone) {
  pipeline.ProcessLine("first", true, true);
  pipeline.ProcessLine(marker + "xy", true, true);
  pipeline.ProcessLine("", true, true);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("last:", 0) == 0; }), 1);
  // The two dropped lines each add only their data entry, so the last entry of "first" sits third
  // from the end.
  EXPECT_EQ(log[log.size() - 3], "last:first");
}

struct RelatedCase {
  const char* name;
  std::string user;
  std::string line;
  bool related;
};

class RelatedCases : public LinePipelineTest, public ::testing::WithParamInterface<RelatedCase> {};

// The rows with an empty user name matter: a plain search for an empty text succeeds in any line,
// yet it must route nothing.
TEST_P(RelatedCases, Routes) {
  userName = GetParam().user;
  pipeline.ProcessLine(GetParam().line, true, true);
  const bool routed = std::find(log.begin(), log.end(), "related:" + GetParam().line) != log.end();
  EXPECT_EQ(routed, GetParam().related);
}

// In the last row B0 pairs with the first b in GBK, so "bob" starts inside a character. The
// literal is split because b is a hex digit and would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, RelatedCases,
    ::testing::Values(RelatedCase{"You", "", gbk(u8"你好"), true},
                      RelatedCase{"NoNameYetNoRoute", "", "a plain line", false},
                      RelatedCase{"NameOnly", "bob", "bob waves", true},
                      RelatedCase{"Neither", "bob", "alice waves", false},
                      // C4 E3 is 你; here E3 begins nothing, the bytes belong to other characters.
                      RelatedCase{"YouAcrossCharacters", "", "\xB0\xC4\xE3\xB0", false},
                      RelatedCase{"NameInsideACharacterIsNotTheName", "bob", "\xB0" "bob", false}),
    [](const ::testing::TestParamInfo<RelatedCase>& info) { return std::string(info.param.name); });

// With the default option "a" is flushed although flush is false; with displayOption 1 newline and
// flush reach the display as passed. The change takes effect on the next line.
TEST_F(LinePipelineTest, DisplayFollowsTheLinesOfOneReadSwitch) {
  pipeline.ProcessLine("a", true, false);
  site.displayOption = 1;
  pipeline.ProcessLine("b", true, false);
  pipeline.ProcessLine("c", false, true);
  EXPECT_EQ(shownOnly(), (std::vector<std::string>{"shownf:a", "shown:b", "showf:c"}));
}

// The display callback belongs to the pipeline, not to LineConsumers, so the line is still shown
// when the consumers are empty, triggersEnabled included.
TEST_F(LinePipelineTest, UnwiredConsumersDoNothing) {
  pipeline.consumers() = LineConsumers{};
  pipeline.ProcessLine(gbk(u8"你好"), true, true);
  EXPECT_EQ(log, (std::vector<std::string>{"shownf:" + gbk(u8"你好")}));
}

}  // namespace
}  // namespace velko
