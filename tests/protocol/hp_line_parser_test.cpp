// The HP pane text picked out of the game's score lines.
#include "protocol/hp_line_parser.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "platform/roles/status_pane.h"

namespace velko {
namespace {

class RecordingPane : public StatusPane {
 public:
  std::vector<std::string> texts;
  void SetStatusPaneText(const std::string& text) override { texts.push_back(text); }
};

// Six slots as the pane shows them: the names and the given 6-byte values.
std::string slots(const std::vector<std::string>& values) {
  const char8_t* names[] = {u8"精气", u8"精力", u8"气血", u8"内力", u8"食物", u8"饮水"};
  std::string out;
  for (std::size_t i = 0; i < 6; ++i) out += gbk(names[i]) + values[i];
  return out;
}

const std::string kBlank(6, ' ');

class HpLineParserTest : public ::testing::Test {
 protected:
  RecordingPane pane;
  HpLineParser parser{pane};
};

TEST_F(HpLineParserTest, ALongScoreLineFillsTheSlotsOfItsLabels) {
  EXPECT_EQ(parser.hpText(), slots({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank}));
  EXPECT_EQ(parser.hpText().size(), 60u);
  // As the game draws it: coloured labels, a ":" right after each, and the
  // current/maximum values. 内力 comes before 精气 in the line; the slots keep
  // their own order.
  const std::string line = gbk(u8"\x1b[1;36m【 内 力 】\x1b[0m: 1340/ 4000 (+0)      \x1b[1;36m【 精 气 】\x1b[0m:  520/  520 "
                               u8"(100%)     ");
  ASSERT_GE(line.size(), 80u);
  parser.ParseHpLine(line);
  const std::string first = slots({"  520/", kBlank, kBlank, " 1340/", kBlank, kBlank});
  EXPECT_EQ(pane.texts, (std::vector<std::string>{first}));

  // The next line overwrites only what it carries.
  std::string food = gbk(u8"【 食 物 】:  300/  400    【 饮 水 】:  200/  400");
  food += std::string(80 - food.size(), ' ');
  parser.ParseHpLine(food);
  EXPECT_EQ(parser.hpText(), slots({"  520/", kBlank, kBlank, " 1340/", "  300/", "  200/"}));
  EXPECT_EQ(pane.texts.size(), 2u);
}

TEST_F(HpLineParserTest, ShortLinesAndLinesWithoutLabelsLeaveThePaneAlone) {
  std::string line = gbk(u8"【 精 气 】:  520/  520");
  line += std::string(79 - line.size(), ' ');
  ASSERT_EQ(line.size(), 79u);
  parser.ParseHpLine(line);
  parser.ParseHpLine(std::string(200, 'x'));
  // "【 精 气 】" one byte late, starting on a second byte: not the label.
  parser.ParseHpLine("\xb0" + gbk(u8"【 精 气 】") + std::string(80, ' '));
  EXPECT_TRUE(pane.texts.empty());
  EXPECT_EQ(parser.hpText(), slots({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank}));
}

TEST_F(HpLineParserTest, AValueCutShortIsPaddedWithSpaces) {
  // The line ends three bytes into the value; the old value must not show
  // through behind it. And a value that would end inside a double-byte
  // character stops before it.
  const std::string head(80, ' ');
  parser.ParseHpLine(head + gbk(u8"【 气 血 】:  9000/ 9000"));
  parser.ParseHpLine(head + gbk(u8"【 气 血 】: 12"));
  EXPECT_EQ(parser.hpText(), slots({kBlank, kBlank, " 12   ", kBlank, kBlank, kBlank}));
  parser.ParseHpLine(head + gbk(u8"【 气 血 】: 12345满"));
  EXPECT_EQ(parser.hpText(), slots({kBlank, kBlank, " 12345", kBlank, kBlank, kBlank}));
  parser.ParseHpLine(head + gbk(u8"【 气 血 】: 1234满"));
  EXPECT_EQ(parser.hpText(), slots({kBlank, kBlank, " 1234 ", kBlank, kBlank, kBlank}));
  EXPECT_EQ(pane.texts.size(), 4u);
}

}  // namespace
}  // namespace velko
