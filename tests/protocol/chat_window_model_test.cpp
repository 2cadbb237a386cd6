// One chat window's rules: the record displayed (and, received, put into the
// player lists' history and the history file), the reply in place, the send
// with its "ctell" command and the safe text, the refusal of an empty text,
// the history pane, the HOT list, the profile request and the picture rules.
#include "protocol/chat_window_model.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "protocol/chat_fakes.h"
#include "protocol/chat_history.h"
#include "protocol/chat_text.h"
#include "sites/site_record.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;
const std::string kZhangSan = "\xD5\xC5\xC8\xFD";  // 张三

// Commands, players and icons share one log, so the order of their calls can be compared, while ui
// keeps its own messages. The icon files and the history lie below the same temporary home.
struct ChatWindowModelTest : ::testing::Test {
  test::TempDir home;
  test::CallLog log;
  test::RecordingCommands commands{log};
  test::RecordingUserInterface ui;
  test::RecordingPlayers players{log};
  test::FolderIcons icons{log, home.path()};
  SiteRecord site;
  ChatHistory history{site, home.path(), test::SteppingClock{}};
  ChatContext context{commands, ui, players, history, icons, site};

  ChatWindowModelTest() {
    site.user.set("hero");
    site.title.set("xyj");
  }
  Log take() { return std::exchange(log, {}); }
};

// A record is a row of key=value; fields, so ";" or "=" inside a text would be taken for a
// separator and becomes its full-width form. A CR LF pair turns into $$, while a lone CR or LF and
// control bytes are dropped.
TEST(SanitizeChatTextTest, MakesTheTextSafeForARecord) {
  const struct {
    std::string text, safe;
  } rows[] = {
      {"a\r\nb", "a$$b"},
      {"x;y=z", "x" + gbk(u8"；") + "y" + gbk(u8"＝") + "z"},
      {"a\rb\nc", "abc"},
      {std::string("a\x01\x02\x08\x7F", 5) + "b", "ab"},
      {"\xD5\xC5\xC8\xFD;", "\xD5\xC5\xC8\xFD" + gbk(u8"；")},
      {"\x81;", "\x81" + gbk(u8"；")},  // a lone lead byte does not swallow the ";"
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(SanitizeChatText(row.text), row.safe) << row.text;
}

TEST_F(ChatWindowModelTest, AReceivedRecordIsShownAndRecorded) {
  ChatWindowModel model(context, ChatMode::Receive,
                        "name=" + kZhangSan + ";ID=zhang;mail=z@x;sex=" + gbk(u8"男") + ";talk=hi$$there;emote=3;");
  EXPECT_EQ(model.name(), kZhangSan);
  EXPECT_EQ(model.id(), "zhang");
  EXPECT_EQ(model.mail(), "z@x");
  EXPECT_EQ(model.talkForDisplay(), "hi\r\nthere");
  EXPECT_EQ(model.recordEmote(), 3);
  EXPECT_EQ(model.dateText(), "2026-3-7");
  EXPECT_EQ(model.title(), gbk(u8"查看消息"));
  EXPECT_EQ(model.groupTitle(), gbk(u8"来自"));
  EXPECT_EQ(model.firstButtonText(), gbk(u8"(&R)回 复"));
  // The emote selected for a reply has its own start value; it is not taken from the record's
  // emote 3.
  EXPECT_EQ(model.selectedEmote(), 14);
  // Building the model in receive mode already writes the player list entry and the history file;
  // no further call is needed.
  EXPECT_EQ(take(), (Log{"history " + kZhangSan + "/zhang"}));
  EXPECT_NE(history.ReadChatHistory("zhang").find("hi\r\nthere"), std::string::npos);
}

TEST_F(ChatWindowModelTest, AnEmoteOutsideTheListIsNone) {
  // 0 and 17 are refused at either end, and an empty or non-numeric field counts as none like
  // them.
  for (const char* emote : {"", "0", "17", "-1", "x"}) {
    ChatWindowModel model(context, ChatMode::Receive, std::string("name=a;ID=a;emote=") + emote + ";");
    EXPECT_EQ(model.recordEmote(), 0) << emote;
  }
}

TEST_F(ChatWindowModelTest, TheReplySwitchesToSendModeAndSends) {
  site.ownGender = 1;
  ChatWindowModel model(context, ChatMode::Receive, "name=z;ID=zhang;talk=hi;");
  take();
  // The first press on a received message only turns the window into a reply: the old talk is
  // cleared and nothing is sent or logged.
  EXPECT_EQ(model.pressFirstButton(""), ChatWindowModel::Press::SwitchedToSend);
  EXPECT_EQ(model.mode(), ChatMode::Send);
  EXPECT_EQ(model.talk(), "");
  EXPECT_EQ(model.title(), gbk(u8"发送消息"));
  EXPECT_EQ(model.groupTitle(), gbk(u8"发给"));
  EXPECT_EQ(model.firstButtonText(), gbk(u8"发送消息"));
  EXPECT_EQ(model.lastButtonText(), gbk(u8"取消发送"));
  EXPECT_TRUE(log.empty());

  model.selectEmote(2);
  EXPECT_EQ(model.pressFirstButton("line one\r\nx=1;"), ChatWindowModel::Press::Sent);
  // The line break became $$ and the "=" and ";" their full-width forms, so the text stays one
  // talk field. The word for sex follows the site's ownGender, here 1.
  EXPECT_EQ(take(), (Log{"send ctell zhang emote=2;mail=" + gbk(u8"没有") + ";sex=" + gbk(u8"男") +
                         ";talk=line one$$x" + gbk(u8"＝") + "1" + gbk(u8"；") + ";"}));
  // The history holds what the player wrote, not the made-safe text.
  EXPECT_NE(history.ReadChatHistory("zhang").find("line one\r\nx=1;"), std::string::npos);
  // A second press in the moment before the window goes sends nothing.
  EXPECT_EQ(model.pressFirstButton("again"), ChatWindowModel::Press::Ignored);
  EXPECT_TRUE(log.empty());
}

TEST_F(ChatWindowModelTest, AnEmptyTextIsRefusedAndTheWindowStays) {
  ChatWindowModel model(context, ChatMode::Send, "name=z;ID=zhang;icon=0;string=;");
  // A window opened for sending has access keys on its buttons; one switched to sending by a
  // reply, as in the test before, has none on the first and last.
  EXPECT_EQ(model.firstButtonText(), gbk(u8"发送消息(&S)"));
  EXPECT_EQ(model.historyButtonText(), gbk(u8"聊天记录(&H)"));
  EXPECT_EQ(model.lastButtonText(), gbk(u8"取消发送(&C)"));
  // The refusal is told through ui and does not count as the one send, so the next press with a
  // text still goes out.
  EXPECT_EQ(model.pressFirstButton(""), ChatWindowModel::Press::Refused);
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"不可以发送空信息")}));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(history.historyFile("zhang") && std::filesystem::exists(*history.historyFile("zhang")));
  // Sent without emote and to a player of the other gender.
  model.selectEmote(-1);
  EXPECT_EQ(model.pressFirstButton("hi"), ChatWindowModel::Press::Sent);
  // With no emote chosen, -1 goes out as it is. This test leaves ownGender unset, which gives the
  // other word for sex.
  EXPECT_EQ(take(), (Log{"send ctell zhang emote=-1;mail=" + gbk(u8"没有") + ";sex=" + gbk(u8"女") + ";talk=hi;"}));
}

TEST_F(ChatWindowModelTest, TheHistoryPaneAlternatesAndShowsTheNewestFirst) {
  for (const char* text : {"one", "two", "three"}) history.AppendChatHistory("zhang", "z", text, false);
  ChatWindowModel model(context, ChatMode::Send, "name=z;ID=zhang;");
  // toggleHistory tells whether the pane is now open, and closing it empties the text.
  EXPECT_TRUE(model.toggleHistory());
  const std::string& shown = model.historyText();
  EXPECT_LT(shown.find("three"), shown.find("two"));
  EXPECT_LT(shown.find("two"), shown.find("one"));
  EXPECT_FALSE(model.toggleHistory());
  EXPECT_EQ(model.historyText(), "");
  EXPECT_TRUE(model.toggleHistory());
}

TEST_F(ChatWindowModelTest, HotListAndProfileRequestGoWithTheRecordsIdAndIcon) {
  ChatWindowModel model(context, ChatMode::Send, "name=" + kZhangSan + ";ID=zhang;icon=00901;string=;");
  take();
  model.addToHotList();
  model.pictureClicked();
  // The icon field 00901 is read as decimal 901, and the name for the HOT list gets the id in
  // brackets.
  EXPECT_EQ(take(), (Log{"hot " + kZhangSan + "(zhang)/901", "send qqinfo zhang"}));
}

TEST_F(ChatWindowModelTest, ThePictureIsTheIconFileOrThePlaceholderWhileItDownloads) {
  // Icon 0 must exist because the other rows fall back to it. All three files have the same
  // content, so 2160 is taken as animated by its number, not by its bytes.
  icons.place(0);
  icons.place(42);
  icons.place(2160);
  const struct {
    std::string icon;
    int shown;
    bool animated;
    Log calls;
  } rows[] = {
      {"00042", 42, false, {}},
      {"02160", 2160, true, {}},
      {"00901", 0, false, {"download 901"}},
      {"", 0, false, {}},
      {"0", 0, false, {}},
      {"abc", 0, false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.icon);
    ChatWindowModel model(context, ChatMode::Send, "name=z;ID=z;icon=" + row.icon + ";");
    EXPECT_EQ(model.picture().number, row.shown);
    EXPECT_EQ(model.picture().file, icons.iconFile(row.shown));
    EXPECT_EQ(model.picture().animated, row.animated);
    // Three calls of picture() leave one download in the log for 901, and fields that give 0 or no
    // number ask for nothing.
    EXPECT_EQ(take(), row.calls);
  }
}

}  // namespace
}  // namespace velko
