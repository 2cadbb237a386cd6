#include "sites/auto_login.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "sites/recording_frame.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

using Event = test::RecordingFrame::Event;

struct FakeSession {
  int mode = 1;
  int state = 1;
  std::string name = "alice";
  std::string pass = "secret";
  int loginMode() const { return mode; }
  int loginState() const { return state; }
  void setLoginState(int s) { state = s; }
  std::string userName() const { return name; }
  std::string password() const { return pass; }
};

class AutoLoginTest : public ::testing::Test {
 protected:
  AutoLoginTest() {
    site.idPrompt = gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)：");
    site.passwordPrompt = gbk(u8"这个角色已经存在，请输入该角色的密码：");
  }

  AutoLogin make() {
    AutoLogin::Seams seams;
    seams.focusCommandInput = [this] { frame.events.push_back({"focus", "", false}); };
    seams.setTrayTip = [this](const std::string& t) { frame.events.push_back({"tray", t, false}); };
    return AutoLogin(site, progress, frame, frame, frame, clock, seams);
  }

  std::string namePrompt() const { return site.idPrompt.str(); }
  std::string passwordPrompt() const { return site.passwordPrompt.str(); }

  SiteRecord site;
  FakeSession session;
  LoginProgressOf<FakeSession> progress{session};
  test::RecordingFrame frame;
  test::ManualScheduler clock;
};

TEST_F(AutoLoginTest, NameThenPasswordEachAfterItsPause) {
  AutoLogin login = make();
  login.AnswerLoginPrompt(gbk(u8"\033[1;33m欢迎\033[0m ") + namePrompt());
  EXPECT_EQ(session.state, 20);  // at once, so the next line already sees it
  clock.advance(99);
  EXPECT_TRUE(frame.events.empty());
  clock.advance(1);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"show", "alice", false}, {"send", "alice", true}}));

  frame.events.clear();
  login.AnswerLoginPrompt(passwordPrompt());
  EXPECT_EQ(session.state, 0);
  clock.advance(100);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"send", "secret", false}, {"tray", "", false}, {"pane", "", false}}));
}

TEST_F(AutoLoginTest, WhatEachModeAndStateAnswers) {
  struct Case {
    int mode;
    int state;
    bool namePrompt;  // else the password prompt
    int stateAfter;
    std::vector<Event> events;
  };
  const std::vector<Case> cases = {
      {2, 1, true, 0, {{"show", "alice", false}, {"send", "alice", true}}},  // new character: name only
      {2, 0, false, 0, {{"focus", "", false}, {"tray", "", false}, {"pane", "", false}}},
      {1, 1, false, 1, {{"focus", "", false}, {"tray", "", false}, {"pane", "", false}}},  // name not sent yet
      {0, 1, true, 1, {{"focus", "", false}}},
      {1, 0, true, 0, {{"focus", "", false}}},
      {1, 20, true, 20, {{"focus", "", false}}},
  };
  for (const Case& c : cases) {
    session.mode = c.mode;
    session.state = c.state;
    frame.events.clear();
    AutoLogin login = make();
    login.AnswerLoginPrompt(c.namePrompt ? namePrompt() : passwordPrompt());
    clock.advance(100);
    EXPECT_EQ(session.state, c.stateAfter) << c.mode << "/" << c.state;
    EXPECT_EQ(frame.events, c.events) << c.mode << "/" << c.state;
  }
}

TEST_F(AutoLoginTest, ALineWithBothPromptsIsAnsweredNameFirst) {
  AutoLogin login = make();
  login.AnswerLoginPrompt(namePrompt() + passwordPrompt());
  clock.advance(100);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"show", "alice", false}, {"send", "alice", true}}));
  clock.advance(100);
  ASSERT_EQ(frame.events.size(), 5u);
  EXPECT_EQ(frame.events[2], (Event{"send", "secret", false}));
  EXPECT_EQ(session.state, 0);
}

TEST_F(AutoLoginTest, AnEmptyNamePromptMatchesEveryLine) {
  site.idPrompt = "";
  session.mode = 2;
  AutoLogin login = make();
  for (const char* line : {"first line", "second line", "third line"}) login.AnswerLoginPrompt(line);
  clock.advance(100);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"show", "alice", false}, {"send", "alice", true}}));
}

// With an empty prompt every line of the game holds it: only a line that is
// answered does anything, or each line would take the focus (selecting what
// the player is typing) and reset the tray tip and the HP pane.
TEST_F(AutoLoginTest, AnEmptyPromptLeavesUnansweredLinesAlone) {
  struct Case {
    bool emptyName;  // else the password prompt is empty
    int state;
  };
  const Case cases[] = {{true, 0}, {true, 20}, {false, 0}, {false, 1}};
  for (const Case& c : cases) {
    site.idPrompt = c.emptyName ? "" : "Name:";
    site.passwordPrompt = c.emptyName ? "Password:" : "";
    session.state = c.state;
    frame.events.clear();
    AutoLogin login = make();
    for (const char* line : {"kill rat", "You hit the rat.", "The rat dies."}) login.AnswerLoginPrompt(line);
    EXPECT_FALSE(login.answersPending()) << c.emptyName << "/" << c.state;
    clock.advance(1000);
    EXPECT_TRUE(frame.events.empty()) << c.emptyName << "/" << c.state;
    EXPECT_EQ(session.state, c.state);
  }
  // The password still goes out on the first line once the name is sent.
  session.state = 20;
  AutoLogin login = make();
  login.AnswerLoginPrompt("anything");
  clock.advance(100);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"send", "secret", false}, {"tray", "", false}, {"pane", "", false}}));
}

TEST_F(AutoLoginTest, APromptMatchesOnlyOnCharacterBoundaries) {
  site.idPrompt = "a:";
  AutoLogin login = make();
  // 0xB0 0x61 is one character whose second byte looks like "a".
  login.AnswerLoginPrompt(std::string("\xB0\x61:"));
  login.AnswerLoginPrompt(std::string("xa"));
  clock.advance(1000);
  EXPECT_TRUE(frame.events.empty());
  EXPECT_EQ(session.state, 1);
  login.AnswerLoginPrompt(std::string("\xB0\x61" "a:"));
  clock.advance(100);
  EXPECT_EQ(session.state, 20);
}

TEST_F(AutoLoginTest, ThePasswordIsNeverShown) {
  AutoLogin login = make();
  login.AnswerLoginPrompt(namePrompt());
  login.AnswerLoginPrompt(passwordPrompt());
  clock.advance(1000);
  for (const Event& e : frame.events) {
    if (e.kind == "show") {
      EXPECT_EQ(e.text.find("secret"), std::string::npos);
    }
    if (e.kind == "send" && e.text == "secret") {
      EXPECT_FALSE(e.flag);
    }
  }
}

TEST_F(AutoLoginTest, CancelledAnswersAreNeverSent) {
  AutoLogin login = make();
  login.AnswerLoginPrompt(namePrompt());
  EXPECT_TRUE(login.answersPending());
  login.cancelPending();
  clock.advance(1000);
  EXPECT_TRUE(frame.events.empty());
}

}  // namespace
}  // namespace velko
