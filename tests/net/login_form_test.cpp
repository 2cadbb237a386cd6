// The login dialog's rules on the manual clock: countdown, automatic press,
// buttons, Cancel, "保存".
#include "net/login_form.h"

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/login_prompter.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

// Plays the view's part: the form reads boxes and reports through titles, closes and commandFocus,
// which the tests inspect. Time moves only through clock.advance, so timers fire at exact
// milliseconds.
class LoginFormTest : public ::testing::Test {
 protected:
  LoginFormTest() : siteList(dir.path() / "mud.dat") {
    site.name = gbk(u8"乌尔玛伦");
  }

  // A form as the frame builds it, with a view whose boxes the test types into.
  std::unique_ptr<LoginForm> makeForm() {
    auto form = std::make_unique<LoginForm>(site, siteList, ui);
    form->readBoxes = [this] { return boxes; };
    form->setTitle = [this](const std::string& title) { titles.push_back(title); };
    form->close = [this](bool confirmed) { closes.push_back(confirmed); };
    form->focusCommandInput = [this] { ++commandFocus; };
    return form;
  }
  // Opens a run with the boxes showing the fields, as the view does.
  void open(LoginForm& form) {
    form.open(clock);
    // Copied after open, so the boxes hold the fields of this run; a test that types must do so
    // later, or this line overwrites it.
    boxes = form.boxes();
  }
  // Notices and messages are separate kinds in ui.calls: empty fields are refused with a notice,
  // too long or malformed ones with a message.
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const auto& c : ui.calls) {
      if (c.kind == "notice") out.push_back(c.text);
    }
    return out;
  }

  TempDir dir;
  IniFile siteList;
  SiteRecord site;
  RecordingUserInterface ui;
  ManualScheduler clock;
  LoginBoxes boxes;
  std::vector<std::string> titles;
  // One entry per close: true when confirmed, false when cancelled.
  std::vector<bool> closes;
  int commandFocus = 0;
};

// The title shows 60 minus the elapsed seconds: nothing at 40 s, 19 at 41 s, 01 at 59 s, and at 60
// s the form closes instead of showing 00.
TEST_F(LoginFormTest, CountsTheLastNineteenSecondsInTheTitleAndConfirmsItselfAtSixty) {
  auto form = makeForm();
  form->loginMode = LoginMode::Login;
  open(*form);
  clock.advance(40'000);
  EXPECT_TRUE(titles.empty()) << "nothing shown in the first 40 seconds";
  clock.advance(1'000);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], gbk(u8"登录到服务器: 19秒后关闭!"));
  // Typed after open, so the form must read the boxes when it confirms itself, not when it opens.
  boxes.userName = "typed";
  // 41,000 + 17,999 = 58,999 ms, one short of the last title; the titles from 19 down to 02 make
  // 18.
  clock.advance(17'999);
  EXPECT_EQ(titles.size(), 18u);
  EXPECT_TRUE(closes.empty());
  clock.advance(1);
  ASSERT_EQ(titles.size(), 19u);
  EXPECT_EQ(titles.back(), gbk(u8"登录到服务器: 01秒后关闭!"));
  EXPECT_TRUE(closes.empty());
  clock.advance(1'000);
  EXPECT_EQ(closes, std::vector<bool>{true});
  EXPECT_EQ(titles.size(), 19u) << "no title with 00";
  EXPECT_EQ(form->userName, "typed") << "the boxes as they stand";
  EXPECT_EQ(form->loginMode, LoginMode::Login);
  EXPECT_TRUE(notices().empty()) << "no checks at the self-confirmation";
  EXPECT_FALSE(clock.isTimerActive(LoginForm::countdownTimer));
  clock.advance(60'000);
  EXPECT_EQ(closes.size(), 1u);
}

// autoStart and savePassword together arm the press. A successful press clears autoPress, so
// opening the same form again does not arm it.
TEST_F(LoginFormTest, AutomaticPressAfter200MsOnlyOnTheFirstRun) {
  site.autoStart = 1;
  site.savePassword = 1;
  auto form = makeForm();
  form->host = "mud.example";
  form->port = 4000;
  form->userName = "wanderer";
  form->password = "secret";
  open(*form);
  EXPECT_TRUE(clock.isTimerActive(LoginForm::autoPressTimer));
  clock.advance(199);
  EXPECT_TRUE(closes.empty());
  clock.advance(1);
  EXPECT_EQ(closes, std::vector<bool>{true});
  EXPECT_EQ(form->loginMode, LoginMode::Login);
  EXPECT_EQ(site.user.str(), "wanderer");
  EXPECT_EQ(commandFocus, 1);
  EXPECT_FALSE(form->autoPress);

  closes.clear();
  open(*form);
  EXPECT_FALSE(clock.isTimerActive(LoginForm::autoPressTimer));
  clock.advance(5'000);
  EXPECT_TRUE(closes.empty()) << "a later run waits for the player";
  form->cancel();
}

// The press fails because the password is empty. It still uses up autoPress, but the countdown
// goes on and the form stays open for the player.
TEST_F(LoginFormTest, AutomaticPressWithoutAStoredPasswordWaitsSilently) {
  site.autoStart = 1;
  site.savePassword = 1;
  auto form = makeForm();
  form->host = "mud.example";
  form->port = 4000;
  form->userName = "wanderer";
  open(*form);
  clock.advance(200);
  EXPECT_TRUE(closes.empty());
  EXPECT_TRUE(ui.calls.empty()) << "no notice";
  EXPECT_FALSE(form->autoPress);
  EXPECT_TRUE(clock.isTimerActive(LoginForm::countdownTimer));
  // The player's own press gets the notice.
  form->pressLogin();
  EXPECT_EQ(notices(), std::vector<std::string>{gbk(u8"IP,端号,用户名，密码都不能为空!")});
  form->cancel();
}

// Without savePassword the press is not armed at all, so unlike a failed press it leaves autoPress
// set.
TEST_F(LoginFormTest, NoAutomaticPressWithoutSavePassword) {
  site.autoStart = 1;
  site.savePassword = 0;
  auto form = makeForm();
  open(*form);
  EXPECT_FALSE(clock.isTimerActive(LoginForm::autoPressTimer));
  EXPECT_TRUE(clock.isTimerActive(LoginForm::countdownTimer));
  EXPECT_TRUE(form->autoPress) << "kept for a run with 保存";
}

struct PressCase {
  const char* name;
  LoginBoxes boxes;
  bool loginCloses;
  bool registerCloses;
};

// Login needs host, port, user and password; registering needs all but the password, as the second
// row shows. Port 0 counts as an empty port.
TEST_F(LoginFormTest, ButtonsCheckTheirFields) {
  const PressCase cases[] = {
      {"complete", {"mud.example", "4000", "wanderer", "secret"}, true, true},
      {"no password", {"mud.example", "4000", "wanderer", ""}, false, true},
      {"no user", {"mud.example", "4000", "", "secret"}, false, false},
      {"no host", {"", "4000", "wanderer", "secret"}, false, false},
      {"port 0", {"mud.example", "0", "wanderer", "secret"}, false, false},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool login : {true, false}) {
      // The lists belong to the fixture, so they are emptied before each press; otherwise the
      // false that cancel adds to closes would carry over.
      ui.calls.clear();
      closes.clear();
      auto form = makeForm();
      form->loginMode = LoginMode::Login;
      open(*form);
      boxes = c.boxes;
      bool closed = login ? form->pressLogin() : form->pressRegister();
      bool expected = login ? c.loginCloses : c.registerCloses;
      EXPECT_EQ(closed, expected);
      if (expected) {
        EXPECT_EQ(closes, std::vector<bool>{true});
        EXPECT_EQ(form->loginMode, login ? LoginMode::Login : LoginMode::NewCharacter);
        EXPECT_EQ(site.user.str(), c.boxes.userName);
        EXPECT_EQ(commandFocus > 0, login);
        EXPECT_TRUE(ui.calls.empty());
      } else {
        EXPECT_TRUE(closes.empty());
        EXPECT_EQ(notices(), std::vector<std::string>{login ? gbk(u8"IP,端号,用户名，密码都不能为空!")
                                                            : gbk(u8"请输入游戏服务的IP和端口号,用户名!")});
        EXPECT_TRUE(clock.isTimerActive(LoginForm::countdownTimer)) << "the dialog stays open";
        form->cancel();
      }
      // Reset for the next turn: a count of 1 left by login would make registering look as if it
      // moved the focus.
      commandFocus = 0;
    }
  }
}

// The first row is one byte over the 19 allowed for the name, the second one byte over the 79 for
// the host. Both buttons refuse them.
TEST_F(LoginFormTest, NamesAndServersTheLoginRecordCannotHoldAreRefused) {
  const LoginBoxes tooLong[] = {
      {"mud.example", "4000", std::string(20, 'n'), "secret"},
      {std::string(80, 'h'), "4000", "wanderer", "secret"},
  };
  for (const LoginBoxes& b : tooLong) {
    for (bool login : {true, false}) {
      ui.calls.clear();
      auto form = makeForm();
      open(*form);
      boxes = b;
      EXPECT_FALSE(login ? form->pressLogin() : form->pressRegister());
      EXPECT_TRUE(closes.empty());
      EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"用户名不能超过19个字节,网络地址不能超过79个字节!")});
      form->cancel();
      closes.clear();
    }
  }
  auto form = makeForm();
  open(*form);
  boxes = {std::string(79, 'h'), "4000", std::string(19, 'n'), "secret"};
  EXPECT_TRUE(form->pressLogin()) << "the longest that fits";
}

// A port that cannot be read stops the press and leaves port at 4000; surrounding blanks are
// accepted, so " 23 " gives 23.
TEST_F(LoginFormTest, PortBoxMustHoldAWholeNumber) {
  auto form = makeForm();
  form->port = 4000;
  open(*form);
  boxes = {"mud.example", "40x0", "wanderer", "secret"};
  EXPECT_FALSE(form->pressLogin());
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0].kind, "message");
  EXPECT_EQ(form->port, 4000u);
  EXPECT_TRUE(closes.empty());
  boxes.port = " 23 ";
  EXPECT_TRUE(form->pressLogin());
  EXPECT_EQ(form->port, 23u);
}

// Three names are kept apart here: the site's old one, the one the form opened with and the one
// typed. Cancel stores the second in the site and ignores the typed one.
TEST_F(LoginFormTest, CancelRestoresTheUserNameTheDialogOpenedWith) {
  site.user = "previous";
  auto form = makeForm();
  form->userName = "wanderer";
  form->loginMode = LoginMode::Login;
  open(*form);
  boxes.userName = "somebodyelse";
  form->cancel();
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_EQ(site.user.str(), "wanderer");
  EXPECT_EQ(form->userName, "wanderer");
  EXPECT_EQ(form->loginMode, LoginMode::None);
  EXPECT_FALSE(clock.isTimerActive(LoginForm::countdownTimer));
  EXPECT_FALSE(clock.isTimerActive(LoginForm::autoPressTimer));
}

// The press fails on the empty host and password, but by then it has taken the name from the box,
// so cancel leaves "typed" in the site.
TEST_F(LoginFormTest, CancelAfterAFailedPressKeepsTheNameTheButtonTook) {
  site.user = "previous";
  auto form = makeForm();
  open(*form);
  boxes = {"", "4000", "typed", ""};
  form->pressLogin();
  form->cancel();
  EXPECT_EQ(site.user.str(), "typed");
}

// An empty name is not written back, so it cannot wipe the one the site holds.
TEST_F(LoginFormTest, CancelWithAnEmptyNameLeavesTheSiteAlone) {
  site.user = "previous";
  auto form = makeForm();
  open(*form);
  form->cancel();
  EXPECT_EQ(site.user.str(), "previous");
}

TEST_F(LoginFormTest, FocusGoesToThePasswordWhenTheNameIsKnown) {
  auto form = makeForm();
  EXPECT_EQ(form->initialFocus(), LoginForm::Focus::UserName);
  form->userName = "wanderer";
  EXPECT_EQ(form->initialFocus(), LoginForm::Focus::Password);
}

TEST_F(LoginFormTest, SaveBoxWritesSavePwdIntoTheSitesSection) {
  // Another key in the same section, written first to show that toggling SavePwd keeps it.
  siteList.writeString(site.name.str(), "title", "keep me");
  auto form = makeForm();
  open(*form);
  // The toggle reaches the file, the site and the form at once; no button has to be pressed and
  // the dialog stays open.
  form->toggleSave(true);
  EXPECT_EQ(siteList.getString(site.name.str(), "SavePwd", ""), "1");
  EXPECT_EQ(site.savePassword, 1);
  EXPECT_TRUE(form->savePassword);
  form->toggleSave(false);
  EXPECT_EQ(siteList.getString(site.name.str(), "SavePwd", ""), "0");
  EXPECT_EQ(site.savePassword, 0);
  EXPECT_EQ(siteList.getString(site.name.str(), "title", ""), "keep me");
  EXPECT_TRUE(closes.empty());
}

TEST_F(LoginFormTest, OpeningReadsSavePwdAgain) {
  auto form = makeForm();
  EXPECT_FALSE(form->savePassword);
  // Changed after the form was built, so true can only come from open reading the site again.
  site.savePassword = 1;
  open(*form);
  EXPECT_TRUE(form->savePassword);
}

// The session's side: the stored login in, the dialog's fields out.
TEST_F(LoginFormTest, PrompterCarriesTheFieldsBothWays) {
  auto form = makeForm();
  int runs = 0;
  // Takes the place of the running dialog. The prompter has filled the form before this is called,
  // so open already shows the login that was passed in.
  LoginPrompter prompter(*form, [&](LoginForm& f) {
    ++runs;
    open(f);
    EXPECT_EQ(boxes.host, "mud.example");
    EXPECT_EQ(boxes.port, "4000");
    EXPECT_EQ(boxes.userName, "wanderer");
    // Types a password only into an empty box, so the result tells whether the stored one was put
    // in.
    boxes.password = boxes.password.empty() ? "typed" : boxes.password;
    return f.pressLogin();
  });
  LoginFields fields{"mud.example", 4000, "wanderer", "stored", LoginMode::Login};
  ASSERT_TRUE(prompter.RunLoginDialog(fields));
  EXPECT_EQ(fields.password, "typed") << "without 保存 the stored password is not put in";
  EXPECT_EQ(fields.loginMode, LoginMode::Login);

  site.savePassword = 1;
  // The prompter fills the form before open reads the site's flag, so the form's own flag has to
  // be on already.
  form->savePassword = true;
  fields = LoginFields{"mud.example", 4000, "wanderer", "stored", LoginMode::Login};
  ASSERT_TRUE(prompter.RunLoginDialog(fields));
  EXPECT_EQ(fields.password, "stored");
  EXPECT_EQ(runs, 2);
}

// A cancelled run returns false and still passes the mode back: Login goes in and None comes out.
TEST_F(LoginFormTest, PrompterReportsACancel) {
  auto form = makeForm();
  LoginPrompter prompter(*form, [&](LoginForm& f) {
    open(f);
    f.cancel();
    return false;
  });
  LoginFields fields{"mud.example", 4000, "wanderer", "", LoginMode::Login};
  EXPECT_FALSE(prompter.RunLoginDialog(fields));
  EXPECT_EQ(fields.loginMode, LoginMode::None);
}

struct PortCase {
  std::string text;
  std::optional<unsigned> port;
};

// 65535 is the largest port and 65536 is refused, as is a number too long for 32 bits. 0 parses
// here although the form's buttons do not accept it.
TEST(ParsePortTextTest, AcceptsWholeNumbersOnly) {
  const PortCase cases[] = {{"23", 23u},         {" 4000 ", 4000u}, {"0", 0u},          {"65535", 65535u},
                            {"65536", std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt}, {"12a", std::nullopt},
                            {"1 2", std::nullopt}, {"99999999999", std::nullopt}};
  for (const PortCase& c : cases) EXPECT_EQ(ParsePortText(c.text), c.port) << "[" << c.text << "]";
}

}  // namespace
}  // namespace velko::test
