// A first run of the wired client on an empty program folder: the real
// game-selection dialog offers the example site, the login dialog is
// answered, the game's name and password prompts are answered by the client
// itself (the password never shown), and what was saved at exit - the start-up
// file and the character's files - comes back at the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "automation/alias_file.h"
#include "automation/automation.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "e2e/trigger_fixture.h"
#include "shell/ui/main_frame.h"
#include "sites/character_data.h"
#include "sites/site_list.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string& namePrompt() { return gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)："); }
const std::string& passwordPrompt() { return gbk(u8"这个角色已经存在，请输入该角色的密码："); }

// The game's side of a login: greeting and name prompt, the name, the
// password prompt, the password, a welcome. Prompts end without a line end.
// As telnet servers do, the game gives the echo back (WONT ECHO) only once
// the client has taken it (DO ECHO).
void playLogin(ScriptedServer& server, const std::string& name, const std::string& password) {
  server.send("\033[1;32m" + gbk(u8"欢迎来到乌尔马伦！") + "\033[0m\r\n" + namePrompt());
  ASSERT_TRUE(waitUntil([&] { return server.received(name); }));
  server.send(passwordPrompt() + "\xff\xfb\x01");
  ASSERT_TRUE(waitUntil([&] { return server.received(password); }));
  ASSERT_NE(server.rawReceived().find("\xff\xfd\x01"), std::string::npos) << "the client never took the echo";
  server.send("\xff\xfc\x01\r\n" + gbk(u8"你连线进入了乌尔马伦。") + "\r\n");
}

TEST(FirstRun, TheExampleSiteLogsInByItselfAndIsRememberedAtTheNextStart) {
  test::TempDir dir;
  ScriptedServer server;
  const std::string user = "alice";
  const std::string password = "s3cret-pw";
  LoginAnswer answer{user, password, "127.0.0.1", static_cast<unsigned>(server.port()), true};

  {
    RunningClient client(dir.path(), "", answer, RunningClient::SiteChoice::SelectionDialog);
    ASSERT_TRUE(client.startAndConnect(server));
    EXPECT_EQ(client.siteDialogRows(), 1);
    EXPECT_EQ(client.app().site().name.str(), kExampleSiteName);
    // The example site's own server is what the dialog offers the first time.
    ASSERT_EQ(client.loginDialogs().size(), 1u);
    EXPECT_EQ(client.loginDialogs()[0].host, "127.0.0.1");
    EXPECT_EQ(client.loginDialogs()[0].port, 6716u);
    EXPECT_EQ(client.loginDialogs()[0].userName, "");

    // The session log is on while the prompts are answered.
    QAction* logToggle = client.app().frame()->action(MenuKey::Log);
    ASSERT_NE(logToggle, nullptr);
    logToggle->trigger();
    ASSERT_TRUE(logToggle->isChecked());

    playLogin(server, user, password);
    const std::string entered = gbk(u8"你连线进入了乌尔马伦。");
    ASSERT_TRUE(waitUntil([&] { return client.ringHasLine(entered); }));
    EXPECT_TRUE(client.ringContains("\033[1;31m>" + user + "\033[0m"));
    for (const std::string& line : client.ringLines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
    const std::string logged = readFile(dir.path() / "VelkoLog.txt");
    EXPECT_NE(logged.find(passwordPrompt()), std::string::npos);
    EXPECT_EQ(logged.find(password), std::string::npos);

    // The character's automation, saved with it at exit.
    const fs::path trg = dir.path() / "hand.trg";
    WriteFile(trg, TriggerFile({{.name = "fish", .command = "catch", .text = gbk(u8"鱼跃出了水面")}}));
    WriteFile(dir.path() / "hand.cmd", AliasFileMark() + "\r\n" + "catch_~!pull rod;get fish\r\n");
    ASSERT_EQ(client.app().automation()->LoadTriggerFile(trg), FileResult::Ok);
    ASSERT_EQ(client.app().automation()->LoadAliasFile(dir.path() / "hand.cmd"), FileResult::Ok);

    client.shutdown();
    ASSERT_TRUE(waitUntil([&] { return server.received("quit"); }));
    EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
  }
  ASSERT_TRUE(waitUntil([&] { return !server.clientConnected(); }));

  const fs::path character = dir.path() / "data" / user;
  EXPECT_TRUE(fs::exists(dir.path() / "Sarvo.DAT"));
  ASSERT_TRUE(fs::exists(character / "Ulmaren.dat"));
  EXPECT_EQ(fs::file_size(character / "Ulmaren.dat"), 266u);
  ASSERT_TRUE(fs::exists(character / "Ulmaren.trg"));
  EXPECT_EQ(fs::file_size(character / "Ulmaren.trg"), kTriggerHeaderBytes + kTriggerRecordBytes);
  EXPECT_TRUE(fs::exists(character / "Ulmaren.cmd"));
  EXPECT_TRUE(fs::exists(character / "Ulmaren.tm"));
  fs::remove(dir.path() / "hand.trg");
  fs::remove(dir.path() / "hand.cmd");

  {
    // The same folder again: the record names the server, the character and
    // (with "保存" ticked) the password; the character's files are loaded.
    RunningClient client(dir.path(), "", answer, RunningClient::SiteChoice::SelectionDialog);
    ASSERT_TRUE(client.startAndConnect(server));
    ASSERT_EQ(client.loginDialogs().size(), 1u);
    EXPECT_EQ(client.loginDialogs()[0].host, "127.0.0.1");
    EXPECT_EQ(client.loginDialogs()[0].port, static_cast<unsigned>(server.port()));
    EXPECT_EQ(client.loginDialogs()[0].userName, user);
    EXPECT_EQ(client.loginDialogs()[0].password, password);
    ASSERT_TRUE(waitUntil([&] { return client.app().automation()->triggers().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return client.app().automation()->aliases().size() == 1; }));

    playLogin(server, user, password);
    client.typeLine("#chgtrigger");
    server.send(gbk(u8"一条鱼跃出了水面。") + "\r\n");
    ASSERT_TRUE(waitUntil([&] { return server.received("get fish"); }));
    EXPECT_TRUE(server.received("pull rod"));
    EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
  }
}

TEST(FirstRun, WithoutSaveTheNextStartAsksForThePasswordAgain) {
  test::TempDir dir;
  ScriptedServer server;
  LoginAnswer answer{"bob", "hunter22", "127.0.0.1", static_cast<unsigned>(server.port()), false};
  {
    RunningClient client(dir.path(), "", answer, RunningClient::SiteChoice::SelectionDialog);
    ASSERT_TRUE(client.startAndConnect(server));
    playLogin(server, "bob", "hunter22");
    client.shutdown();
    ASSERT_TRUE(waitUntil([&] { return server.received("quit"); }));
  }
  ASSERT_TRUE(waitUntil([&] { return !server.clientConnected(); }));
  {
    RunningClient client(dir.path(), "", answer, RunningClient::SiteChoice::SelectionDialog);
    ASSERT_TRUE(client.startAndConnect(server));
    ASSERT_EQ(client.loginDialogs().size(), 1u);
    EXPECT_EQ(client.loginDialogs()[0].userName, "bob");
    EXPECT_EQ(client.loginDialogs()[0].password, "");
  }
}

// Files of the character the client cannot read: the start-up load and the
// login's load refuse them, one message box each tells so, and the exit save
// leaves every byte of them.
TEST(FirstRun, CharacterFilesItCannotReadAreKeptThroughTheExitSave) {
  test::TempDir dir;
  ScriptedServer server;
  LoginAnswer answer{"carol", "pw-carol", "127.0.0.1", static_cast<unsigned>(server.port()), true};
  {
    RunningClient client(dir.path(), "", answer, RunningClient::SiteChoice::SelectionDialog);
    ASSERT_TRUE(client.startAndConnect(server));
    playLogin(server, "carol", "pw-carol");
    client.shutdown();
    ASSERT_TRUE(waitUntil([&] { return server.received("quit"); }));
  }
  ASSERT_TRUE(waitUntil([&] { return !server.clientConnected(); }));
  const fs::path character = dir.path() / "data" / "carol";
  std::string otherTriggers = "0001Sarvo Trigger Data File v2.0";
  otherTriggers.resize(616, 'x');
  const std::pair<const char*, std::string> refused[] = {
      {"Ulmaren.trg", otherTriggers},
      {"Ulmaren.cmd", "hi_~!say hello\r\n"},
      {"Ulmaren.tm", std::string("!Xx!\0", 5) + std::string(12, '\1') + std::string(132, 'y')},
  };
  for (const auto& [name, bytes] : refused) WriteFile(character / name, bytes);
  {
    RunningClient client(dir.path(), "", answer, RunningClient::SiteChoice::SelectionDialog);
    ASSERT_TRUE(client.startAndConnect(server));
    playLogin(server, "carol", "pw-carol");
    // The login's loads read the same files again: no second box.
    ASSERT_TRUE(waitUntil([&] { return !client.app().characters()->loadsPending(); }));
    client.shutdown();
    ASSERT_TRUE(waitUntil([&] { return server.received("quit"); }));
    const std::vector<std::string> dialogs = client.unexpectedDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    for (const auto& [name, bytes] : refused) {
      EXPECT_EQ(std::count_if(dialogs.begin(), dialogs.end(),
                              [&](const std::string& d) { return d.find(name) != std::string::npos; }),
                1)
          << name;
    }
  }
  ASSERT_TRUE(waitUntil([&] { return !server.clientConnected(); }));
  for (const auto& [name, bytes] : refused) {
    EXPECT_EQ(readFile(character / name), bytes) << name;
    EXPECT_FALSE(fs::exists(character / (std::string(name) + ".new"))) << name;
  }
}

}  // namespace
}  // namespace velko::e2e
