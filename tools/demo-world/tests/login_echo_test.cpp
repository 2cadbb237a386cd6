// The echo negotiation around the passwords of the login: the world takes the
// echo (IAC WILL ECHO) before every prompt for a password, so the client hides
// what is typed, and gives it back (IAC WONT ECHO) only once a password is
// accepted, the moment clients take for the login, and only when the client
// has taken it (IAC DO ECHO). The test clients answer the echo as telnet
// clients do unless a test says otherwise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "login_flow.h"

namespace velko::demo {
namespace {

using test::G;
using test::Harness;
using test::TestClient;

const std::string willEcho = "\xFF\xFB\x01";
const std::string wontEcho = "\xFF\xFC\x01";

struct Step {
  const char* note;
  std::string line;       // what the player sends
  std::string waitFor;    // the end of the world's reply
  std::string echoTaken;  // stands in the reply right after WILL ECHO; empty: no WILL ECHO at all
  bool echoGivenBack;     // the reply opens with WONT ECHO; otherwise it holds none
};

void walk(TestClient& c, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    c.sendLine(s.line);
    ASSERT_TRUE(c.waitFor(s.waitFor)) << s.note;
    const std::string reply = c.take();
    if (s.echoTaken.empty()) {
      EXPECT_EQ(reply.find(willEcho), std::string::npos) << s.note;
    } else {
      EXPECT_NE(reply.find(willEcho + s.echoTaken), std::string::npos) << s.note;
    }
    if (s.echoGivenBack) {
      EXPECT_EQ(reply.substr(0, 3), wontEcho) << s.note;
    } else {
      EXPECT_EQ(reply.find(wontEcho), std::string::npos) << s.note << ": a WONT ECHO would announce a login";
    }
  }
}

TEST(WorldLoginEcho, TakenBeforeEveryPasswordPromptOfANewCharacter) {
  Harness h;
  TestClient c(h);
  ASSERT_TRUE(c.waitFor(LoginFlow::namePrompt()));
  EXPECT_EQ(c.take().find(willEcho), std::string::npos) << "the name is no secret";
  const std::string setPassword = G(u8"请设定这个新角色的密码：");
  const std::string tooShort = G(u8"密码必须是三到三十二个字符，请重新设定：");
  const std::string confirm = G(u8"请再输入一次密码确认：");
  const std::string mismatch = G(u8"两次输入的密码不一样，请重新设定这个新角色的密码：");
  walk(c, {
              {"new name", "qian", setPassword, setPassword, false},
              {"too short", "ab", tooShort, tooShort, false},
              {"first entry", "pw1", confirm, confirm, false},
              {"mismatch", "pw2", mismatch, mismatch, false},
              {"again", "pw1", confirm, confirm, false},
              {"confirmed", "pw1", G(u8"请输入您的中文名字："), "", true},
              {"chinese name", G(u8"钱七"), G(u8"女性(f)的角色？"), "", false},
          });
}

TEST(WorldLoginEcho, TakenBeforeThePasswordOfAKnownCharacterAndItsRetries) {
  Harness h;
  ASSERT_NE(test::createCharacter(h, "zhao", u8"赵六", "right"), nullptr);
  TestClient c(h);
  ASSERT_TRUE(c.waitFor(LoginFlow::namePrompt()));
  c.take();
  walk(c, {
              {"known name", "zhao", LoginFlow::passwordPrompt(), LoginFlow::passwordPrompt(), false},
              {"wrong password", "wrong", LoginFlow::passwordPrompt(), G(u8"密码错误！"), false},
              {"right password", "right", "> ", "", true},
          });
}

const std::string doEcho = "\xFF\xFD\x01";
const std::string dontEcho = "\xFF\xFE\x01";

// A client that never answered the offer has nothing to be given back: the
// WONT ECHO waits for its DO ECHO, and a refused offer gets none at all.
TEST(WorldLoginEcho, GivenBackOnlyOnceTheClientHasTakenIt) {
  struct Case {
    const char* note;
    std::string answerToOffer;  // sent between the prompt and the password
    std::string answerLater;    // sent once the player is in
    bool givenBackLater;
  };
  for (const Case& k : {Case{"late DO ECHO", "", doEcho, true}, Case{"refused", dontEcho, doEcho, true},
                        Case{"no answer ever", "", "", false}}) {
    Harness h;
    ASSERT_NE(test::createCharacter(h, "zhao", u8"赵六", "right"), nullptr);
    TestClient c(h);
    c.setAnswersEcho(false);
    ASSERT_TRUE(c.waitFor(LoginFlow::namePrompt()));
    c.sendLine("zhao");
    ASSERT_TRUE(c.waitFor(willEcho + LoginFlow::passwordPrompt())) << k.note;
    c.sendRaw(k.answerToOffer);
    c.sendLine("right");
    ASSERT_TRUE(c.waitFor("> ")) << k.note;
    EXPECT_EQ(c.take().find(wontEcho), std::string::npos) << k.note << ": the echo was never on";
    c.sendRaw(k.answerLater);
    const std::string later = c.drain();
    // A DO ECHO after the password is answered with WONT ECHO: the world echoes no more.
    EXPECT_EQ(later, k.givenBackLater ? wontEcho : "") << k.note;
  }
}

}  // namespace
}  // namespace velko::demo
