// A first run end to end through the sites code: the example site is
// chosen, the game's prompts are answered, and what was saved at exit comes
// back at the next start.
#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "sites/auto_login.h"
#include "sites/character_data.h"
#include "sites/password_codec.h"
#include "sites/recording_frame.h"
#include "sites/site_record.h"
#include "sites/site_select_model.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Filled by an aggregate initialiser in the test, so the order of the four fields matters: mode,
// state, name, password.
struct Session {
  LoginMode mode = LoginMode::Login;
  LoginState state = LoginState::WaitName;
  std::string name;
  std::string pass;
  LoginMode loginMode() const { return mode; }
  LoginState loginState() const { return state; }
  void setLoginState(LoginState s) { state = s; }
  std::string userName() const { return name; }
  std::string password() const { return pass; }
};

TEST(FirstRun, TheExampleSiteLogsInAndIsRememberedAtTheNextStart) {
  test::TempDir dir;
  test::RecordingUserInterface ui;
  test::RecordingFrame frame;
  test::ManualScheduler clock;
  std::vector<std::string> files;
  CharacterFileSeams seams;
  // One function serves all three loads; the logged file extension tells them apart.
  seams.loadAliases = seams.loadTriggers = seams.loadTimers = [&](const fs::path& p) {
    files.push_back("load " + p.filename().string());
    return true;
  };
  seams.saveAliases = seams.saveTriggers = seams.saveTimers = [&](const fs::path& p) {
    files.push_back("save " + p.filename().string());
    return true;
  };

  SiteRecord site;
  IniFile list(dir.path() / "mud.dat");
  // mud.dat doesn't exist yet, so the single row that open gives must be the built-in example
  // site. Confirming it fills site, whose title and prompts the rest of the test relies on.
  SiteSelectModel select(list, ui);
  select.open();
  ASSERT_EQ(select.rowCount(), 1);
  select.select(0);
  ASSERT_TRUE(select.confirm(site));
  // Without this RememberLogin would store no password, and the check after the restart would
  // fail.
  site.savePassword = 1;  // the login dialog's "保存"

  {
    // The block ends this object's life before the next start, so what comes back has to come from
    // disk.
    CharacterData data(dir.path(), site, ui, frame, clock, kDefaultPasswordKey, seams);
    data.LoadStartupData();
    EXPECT_TRUE(data.storedLogin().userName.empty());
    Session session{LoginMode::Login, LoginState::WaitName, "alice", "secret"};
    data.RememberLogin("127.0.0.1", 6716, session.name, session.pass);
    // Alice has no character file at this point, so no companion loads are queued; the list
    // checked after the block therefore holds saves alone.
    data.LoadOnConnect();

    LoginProgressOf<Session> progress(session);
    // No seams are passed, so the events below have no tray entry between the password and the
    // pane.
    AutoLogin login(site, progress, frame, frame, frame, clock);
    login.AnswerLoginPrompt(gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)："));
    clock.advance(100);
    // Sent after the name's pause has run out, as a real game would ask, so each answer is
    // complete before the next prompt.
    login.AnswerLoginPrompt(gbk(u8"这个角色已经存在，请输入该角色的密码："));
    clock.advance(100);
    using Event = test::RecordingFrame::Event;
    EXPECT_EQ(frame.events, (std::vector<Event>{{"show", "alice", false},
                                                {"send", "alice", true},
                                                {"send", "secret", false},
                                                {"pane", "", false}}));
    ASSERT_TRUE(data.SaveStartupData());
  }
  EXPECT_TRUE(fs::exists(dir.path() / "Sarvo.DAT"));
  EXPECT_EQ(fs::file_size(dir.path() / "data/alice/Ulmaren.dat"), 266u);
  EXPECT_EQ(files, (std::vector<std::string>{"save Ulmaren.cmd", "save Ulmaren.trg", "save Ulmaren.tm"}));

  files.clear();
  // Uses the same folder, site and key as before; the title must match to find Ulmaren.dat, and
  // the key to decode the password.
  CharacterData next(dir.path(), site, ui, frame, clock, kDefaultPasswordKey, seams);
  next.LoadStartupData();
  // 400 is long enough for all three companion loads, which now run because the character file
  // exists.
  clock.advance(400);
  StoredLogin stored = next.storedLogin();
  EXPECT_EQ(stored.host, "127.0.0.1");
  EXPECT_EQ(stored.port, 6716u);
  EXPECT_EQ(stored.userName, "alice");
  EXPECT_EQ(stored.password, "secret");
  EXPECT_EQ(files, (std::vector<std::string>{"load Ulmaren.cmd", "load Ulmaren.trg", "load Ulmaren.tm"}));
  // Covers the whole run, since the list of calls is not cleared anywhere: neither start may show
  // a message.
  EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
}  // namespace velko
