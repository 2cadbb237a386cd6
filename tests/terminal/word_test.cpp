/*
 * Checks how a terminal line is read and acted on: finding the word under a column, turning a word
 * into a gesture, menu or command action, and reading an icon marker. The finder and the icon
 * reader run over tables of cases, while the actions are called directly on hand-built HoverWord
 * values. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "terminal/word_actions.h"
#include "terminal/word_finder.h"

namespace velko {
namespace {

// col is a zero-based byte offset, not a character count: in the parentheses case four Chinese
// characters take 8 bytes, "(" is at 8, and column 10 is the "w" of Sword.
struct WordCase {
  const char* name;
  std::string line;
  int col;
  WordKind kind;
  std::string word;
};

class FindWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(FindWord, AtColumn) {
  const auto& c = GetParam();
  EXPECT_EQ(FindWordAt(c.line, c.col), (HoverWord{c.kind, c.word})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FindWord,
    ::testing::Values(
        WordCase{"brackets", "you see [Zhang] here", 10, WordKind::Bracket, "zhang"},
        WordCase{"on the closing bracket", "[Zhang]", 6, WordKind::Bracket, "zhang"},
        WordCase{"outside the brackets", "you see [Zhang] here", 2, WordKind::None, ""},
        WordCase{"parentheses", gbk(u8"一把长剑(Sword)"), 10, WordKind::Paren, "sword"},
        WordCase{"comma in parentheses", "(a,b)", 2, WordKind::None, ""},
        WordCase{"chinese comma", gbk(u8"(a，b)"), 2, WordKind::None, ""},
        WordCase{"address to the space", "see http://Example.org/x now", 8, WordKind::Address,
                 "http://example.org/x"},
        WordCase{"address to the end", "http://a.b", 9, WordKind::Address, "http://a.b"},
        WordCase{"brackets win over an address", "[x] http://a.b", 6, WordKind::None, ""},
        WordCase{"no closing bracket", "[abc", 1, WordKind::None, ""},
        WordCase{"icon line", "``[00012] name", 4, WordKind::Icon, ""},
        // 0x5B ("[") as the second byte of a GBK character is no bracket.
        WordCase{"second byte is not a bracket", std::string("\x81\x5b") + "(Sword)", 4, WordKind::Paren, "sword"},
        WordCase{"second-byte case stays", std::string("(\x81Z)"), 1, WordKind::Paren, std::string("\x81Z")}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(WordActions, Gestures) {
  HoverWord name{WordKind::Bracket, "zhang"};
  HoverWord thing{WordKind::Paren, "sword"};
  HoverWord site{WordKind::Address, "http://a.b"};
  HoverWord bracketAddress{WordKind::Bracket, "http://x.y"};
  EXPECT_EQ(LeftClickAction(name), (WordAction{WordActionType::InsertIntoInput, "tell zhang "}));
  EXPECT_EQ(LeftClickAction(thing), (WordAction{WordActionType::SendCommand, "get sword"}));
  EXPECT_EQ(LeftClickAction(site), (WordAction{WordActionType::OpenAddress, "http://a.b"}));
  EXPECT_EQ(LeftClickAction(bracketAddress), (WordAction{WordActionType::OpenAddress, "http://x.y"}));
  EXPECT_EQ(DoubleClickAction(name), (WordAction{WordActionType::SayTo, "zhang"}));
  EXPECT_EQ(DoubleClickAction(thing), (WordAction{WordActionType::SendCommand, "get sword"}));
  EXPECT_EQ(DoubleClickAction(site), (WordAction{WordActionType::SelectLine, ""}));
  EXPECT_EQ(LeftClickAction(HoverWord{WordKind::Icon, ""}), WordAction{});
}

TEST(WordActions, MenusAndCommands) {
  auto menu = WordMenu(HoverWord{WordKind::Bracket, "zhang"});
  // ASSERT rather than EXPECT, because with a shorter menu the indexing below would read past its
  // end.
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].command, WordCommand::Reply);
  EXPECT_EQ(menu[0].label, gbk(u8"回复 zhang"));
  EXPECT_EQ(menu[3].label, gbk(u8"查看 zhang 的信息"));
  auto get = WordMenu(HoverWord{WordKind::Paren, "sword"});
  ASSERT_EQ(get.size(), 1u);
  EXPECT_EQ(get[0].label, gbk(u8"捡起 sword"));
  EXPECT_TRUE(WordMenu(HoverWord{WordKind::Icon, ""}).empty());

  EXPECT_EQ(WordCommandAction(WordCommand::SayTo, "zhang"), (WordAction{WordActionType::SayTo, "zhang"}));
  EXPECT_EQ(WordCommandAction(WordCommand::Chat, "zhang"), (WordAction{WordActionType::InsertIntoInput, "chat zhang "}));
  EXPECT_EQ(WordCommandAction(WordCommand::Finger, "zhang"), (WordAction{WordActionType::SendCommand, "finger zhang"}));
  EXPECT_EQ(WordCommandAction(WordCommand::Get, "sword"), (WordAction{WordActionType::SendCommand, "get sword"}));
  EXPECT_EQ(WordCommandAction(WordCommand::Reply, "zhang"), (WordAction{WordActionType::InsertIntoInput, "reply zhang "}));
  EXPECT_EQ(WordCommandAction(WordCommand::Open, "http://a.b"), (WordAction{WordActionType::OpenAddress, "http://a.b"}));
  // Open yields no action for text that is not an address, nor does Get for an empty word.
  EXPECT_EQ(WordCommandAction(WordCommand::Open, "sword"), WordAction{});
  EXPECT_EQ(WordCommandAction(WordCommand::Get, ""), WordAction{});
}

struct IconCase {
  std::string line;
  std::optional<int> number;
};

// Leading zeros do not mean octal: 00042 reads as 42. Four digits are refused, and the "[" of a
// colour code ahead of the marker must not disturb the search.
TEST(IconLines, Detection) {
  const IconCase cases[] = {
      {"\033[0m``[00042] ok", 42},
      {"``[12345]x", std::nullopt},       // 10 bytes: too short
      {"``[12345]xy", 12345},
      {"\033[0m]``[00042] ok", std::nullopt},  // first "]" is elsewhere
      {"\033[0m``[0042] okay", std::nullopt},
      {"no marker at all here", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IconNumberOfLine(c.line), c.number) << c.line;
}

}  // namespace
}  // namespace velko
