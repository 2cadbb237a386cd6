// Scripts in the wired client: the editor's example script runs against the
// client connected to a scripted server, its MsgBox answered by the test,
// and MudHost.Wait keeps the window painting.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "automation/alias_file.h"
#include "automation/automation.h"
#include "automation/automation_switches.h"
#include "automation/script/ui/script_editor_dialog.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "e2e/trigger_fixture.h"
#include "net/session.h"
#include "platform/qt/qt_text.h"
#include "support/temp_dir.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

class Scripts : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_unique<RunningClient>(dir.path(), server.address(), LoginAnswer{});
    ASSERT_TRUE(client->startAndConnect(server));
  }
  void TearDown() override { client.reset(); }
  bool dialogShown(const char8_t* text) const {
    const std::string wanted(reinterpret_cast<const char*>(text));
    const auto& seen = client->unexpectedDialogs();
    return std::any_of(seen.begin(), seen.end(),
                       [&](const std::string& s) { return s.find(wanted) != std::string::npos; });
  }

  test::TempDir dir;
  ScriptedServer server;
  std::unique_ptr<RunningClient> client;
};

TEST_F(Scripts, TheEditorsExampleScriptRunsAgainstTheClient) {
  Application& app = client->app();
  const auto aliases = dir.path() / "eat.cmd";
  WriteFile(aliases, AliasFileMark() + "\r\n" + gbk(u8"吃东西") + "_~!eat bread;drink water\r\n");
  ASSERT_EQ(app.automation()->LoadAliasFile(aliases), FileResult::Ok);
  app.automation()->SetTriggersEnabled(true);
  server.send(gbk(u8"你看到一只小猫。") + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(gbk(u8"你看到一只小猫。")); }));

  app.RunScript(fromQString(ScriptEditorDialog::exampleScript()));

  // CloseMe "explain" and "trigger" switched both off.
  EXPECT_EQ(app.site().syntaxSwitch, 0);
  EXPECT_FALSE(app.automation()->switches().triggersEnabled());
  // SendMsg sent look; ExpCmd "#disconnect" closed the session. The alias the
  // script queued goes to the sender's worker, which the disconnect right after
  // may overtake, so it is checked on its own below.
  EXPECT_TRUE(server.received("look"));
  EXPECT_FALSE(app.session()->IsConnected());
  // The three MsgBoxes, answered by the test: the last line, then the two texts.
  EXPECT_TRUE(dialogShown(u8"你看到一只小猫。"));
  EXPECT_TRUE(dialogShown(u8"哈哈，你已经断线了"));
  EXPECT_TRUE(dialogShown(u8"30秒后就可以重新连接了!"));
  EXPECT_FALSE(client->ringContains(gbk(u8"脚本错误")));
}

TEST_F(Scripts, RunAliasQueuesTheAliasAndReportsAMissingOne) {
  Application& app = client->app();
  const auto aliases = dir.path() / "eat.cmd";
  WriteFile(aliases, AliasFileMark() + "\r\n" + gbk(u8"吃东西") + "_~!eat bread;drink water\r\n");
  ASSERT_EQ(app.automation()->LoadAliasFile(aliases), FileResult::Ok);
  app.RunScript("If Not MudHost.RunAlias(\"nothing\") Then MudHost.SendMsg \"none\",0\r\n" +
                std::string("MudHost.RunAlias \"") + gbk(u8"吃东西") + "\"");
  EXPECT_TRUE(waitUntil([&] { return server.received("drink water"); }));
  EXPECT_EQ(server.lineTexts(), (std::vector<std::string>{"none", "eat bread", "drink water"}));
}

TEST_F(Scripts, AnErrorIsOneTerminalLineAndTheClientGoesOn) {
  client->app().RunScript("x = 1\r\ny = \"a\" * 2\r\nMudHost.SendMsg \"never\",0");
  EXPECT_TRUE(client->ringContains(gbk(u8"脚本错误")));
  client->typeLine("look");
  EXPECT_TRUE(waitUntil([&] { return server.received("look"); }));
  EXPECT_FALSE(server.received("never"));
}

TEST_F(Scripts, WaitKeepsTheWindowPainting) {
  CMudView& view = *client->app().view();
  int paints = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);
  view.viewport()->installEventFilter(&counter);
  QTimer ask;
  QObject::connect(&ask, &QTimer::timeout, view.viewport(), [&] { view.viewport()->update(); });
  ask.start(20);
  client->app().RunScript("MudHost.Wait\r\nMudHost.SendMsg \"after\",0");
  ask.stop();
  view.viewport()->removeEventFilter(&counter);
  EXPECT_GE(paints, 10) << "a one-second Wait must not freeze the window";
  EXPECT_TRUE(waitUntil([&] { return server.received("after"); }));
}

}  // namespace
}  // namespace velko::e2e
