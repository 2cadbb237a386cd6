/*
 * Drives AutoLogin with lines of game text and checks what it answers, when, and how the login
 * state moves. A line that holds a prompt changes the session's state at once, while the answer
 * waits in the manual clock until 100 units have passed. The state decides which prompt may be
 * answered next, so the order of lines matters. Everything the login does to the window lands in
 * one event list in the recording frame, which lets a test compare the whole sequence.
 */
#include "sites/auto_login.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "sites/recording_frame.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

using Event = test::RecordingFrame::Event;

// Stands in for the real session. LoginProgressOf is a template over the session type, so matching
// method names are enough and no base class is needed. Tests read state directly to see what the
// login wrote through setLoginState.
struct FakeSession {
  LoginMode mode = LoginMode::Login;
  LoginState state = LoginState::WaitName;
  std::string name = "alice";
  std::string pass = "secret";
  LoginMode loginMode() const { return mode; }
  LoginState loginState() const { return state; }
  void setLoginState(LoginState s) { state = s; }
  std::string userName() const { return name; }
  std::string password() const { return pass; }
};

class AutoLoginTest : public ::testing::Test {
 protected:
  // The prompts are converted to GBK because the lines fed in below are GBK bytes too, and both
  // sides must match byte for byte.
  AutoLoginTest() {
    site.idPrompt = gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)：");
    site.passwordPrompt = gbk(u8"这个角色已经存在，请输入该角色的密码：");
  }

  // The frame is passed for three separate roles, and the two seams write to the same list, so
  // focus and tray events keep their order among show, send and pane. Tests that need other
  // prompts set them in site before calling this.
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
  // Colour codes and a greeting come before the prompt, so the match has to work anywhere in the
  // line, not just at its start.
  login.AnswerLoginPrompt(gbk(u8"\033[1;33m欢迎\033[0m ") + namePrompt());
  EXPECT_EQ(session.state, LoginState::WaitPassword);  // at once, so the next line already sees it
  // 99 and then 1 more pins the pause at exactly 100.
  clock.advance(99);
  EXPECT_TRUE(frame.events.empty());
  clock.advance(1);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"show", "alice", false}, {"send", "alice", true}}));

  frame.events.clear();
  login.AnswerLoginPrompt(passwordPrompt());
  EXPECT_EQ(session.state, LoginState::Done);
  clock.advance(100);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"send", "secret", false}, {"tray", "", false}, {"pane", "", false}}));
}

// Each row gives a mode, a state and one prompt, then the state and events expected after the
// pause. A password prompt that gets no answer still produces focus, tray and pane events, while
// an unanswered name prompt produces just the focus event.
TEST_F(AutoLoginTest, WhatEachModeAndStateAnswers) {
  struct Case {
    LoginMode mode;
    LoginState state;
    bool namePrompt;  // else the password prompt
    LoginState stateAfter;
    std::vector<Event> events;
  };
  const std::vector<Case> cases = {
      {LoginMode::NewCharacter, LoginState::WaitName, true, LoginState::Done,
       {{"show", "alice", false}, {"send", "alice", true}}},  // new character: name only
      {LoginMode::NewCharacter, LoginState::Done, false, LoginState::Done,
       {{"focus", "", false}, {"tray", "", false}, {"pane", "", false}}},
      {LoginMode::Login, LoginState::WaitName, false, LoginState::WaitName,
       {{"focus", "", false}, {"tray", "", false}, {"pane", "", false}}},  // name not sent yet
      {LoginMode::None, LoginState::WaitName, true, LoginState::WaitName, {{"focus", "", false}}},
      {LoginMode::Login, LoginState::Done, true, LoginState::Done, {{"focus", "", false}}},
      {LoginMode::Login, LoginState::WaitPassword, true, LoginState::WaitPassword, {{"focus", "", false}}},
  };
  // The session and frame are shared by all rows, so both are reset here, and a new AutoLogin
  // keeps one row's pending answers out of the next.
  for (const Case& c : cases) {
    session.mode = c.mode;
    session.state = c.state;
    frame.events.clear();
    AutoLogin login = make();
    login.AnswerLoginPrompt(c.namePrompt ? namePrompt() : passwordPrompt());
    clock.advance(100);
    EXPECT_EQ(session.state, c.stateAfter) << static_cast<int>(c.mode) << "/" << static_cast<int>(c.state);
    EXPECT_EQ(frame.events, c.events) << static_cast<int>(c.mode) << "/" << static_cast<int>(c.state);
  }
}

// The name moves the state to WaitPassword at once, so the password prompt in the same line is
// already due. Its answer takes its own pause after the name: two events by 100, then send, tray
// and pane by 200, five in all.
TEST_F(AutoLoginTest, ALineWithBothPromptsIsAnsweredNameFirst) {
  AutoLogin login = make();
  login.AnswerLoginPrompt(namePrompt() + passwordPrompt());
  clock.advance(100);
  EXPECT_EQ(frame.events, (std::vector<Event>{{"show", "alice", false}, {"send", "alice", true}}));
  clock.advance(100);
  ASSERT_EQ(frame.events.size(), 5u);
  EXPECT_EQ(frame.events[2], (Event{"send", "secret", false}));
  EXPECT_EQ(session.state, LoginState::Done);
}

// The first line already matches and moves a new character to Done, so the second and third lines
// find nothing to answer and the name goes out once.
TEST_F(AutoLoginTest, AnEmptyNamePromptMatchesEveryLine) {
  site.idPrompt = "";
  session.mode = LoginMode::NewCharacter;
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
    LoginState state;
  };
  // Each pair joins an empty prompt with a state in which that prompt has no answer due, such as
  // an empty password prompt while the name is still awaited.
  const Case cases[] = {{true, LoginState::Done},
                        {true, LoginState::WaitPassword},
                        {false, LoginState::Done},
                        {false, LoginState::WaitName}};
  for (const Case& c : cases) {
    site.idPrompt = c.emptyName ? "" : "Name:";
    site.passwordPrompt = c.emptyName ? "Password:" : "";
    session.state = c.state;
    frame.events.clear();
    AutoLogin login = make();
    for (const char* line : {"kill rat", "You hit the rat.", "The rat dies."}) login.AnswerLoginPrompt(line);
    // Checked before the clock moves, so an answer that was queued but had no visible effect would
    // be noticed as well.
    EXPECT_FALSE(login.answersPending()) << c.emptyName << "/" << static_cast<int>(c.state);
    clock.advance(1000);
    EXPECT_TRUE(frame.events.empty()) << c.emptyName << "/" << static_cast<int>(c.state);
    EXPECT_EQ(session.state, c.state);
  }
  // The password still goes out on the first line once the name is sent.
  session.state = LoginState::WaitPassword;
  // The last case left the password prompt empty in site, so a line without any prompt text is
  // enough to trigger the password.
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
  // Holds just the first of the prompt's two bytes; a partial match must not count.
  login.AnswerLoginPrompt(std::string("xa"));
  clock.advance(1000);
  EXPECT_TRUE(frame.events.empty());
  EXPECT_EQ(session.state, LoginState::WaitName);
  // The literal is split because a hex escape takes as many hex digits as follow, and the next
  // letter a is one. Here the real prompt starts at the third byte, right after a complete
  // two-byte character, so it matches.
  login.AnswerLoginPrompt(std::string("\xB0\x61" "a:"));
  clock.advance(100);
  EXPECT_EQ(session.state, LoginState::WaitPassword);
}

// Both prompts arrive before the clock moves, so both answers are waiting together. The password
// must be absent from shown text, and its send event must carry a false flag, unlike the name's.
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

// Advancing far beyond the pause shows that the queued answer was dropped and not merely delayed.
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
