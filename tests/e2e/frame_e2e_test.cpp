// The frame around a running session: the "velko" switches of a fresh start,
// the configuration dialog confirmed on a desktop without global keys (this
// one, offscreen), and a login prompt that arrives while the player types.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "commands/ui/command_input_box.h"
#include "common/text_codec.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "common/settings_store.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/system_config_dialog.h"
#include "sites/auto_login.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

TEST(FreshStart, SoundMusicAndChatHistoryClearingStartOn) {
  test::TempDir dir;
  RunningClient client(dir.path(), "127.0.0.1:1", LoginAnswer{});
  ASSERT_TRUE(client.app().start());
  const SiteRecord& site = client.app().site();
  EXPECT_EQ((std::vector<int>{site.musicOption, site.soundOption, site.autoPop, site.clearChatHistory}),
            (std::vector<int>{1, 1, 0, 1}));
}

// Runs the frame's "系统配置选项" and lets `edit` work on the open dialog before it is confirmed.
void confirmSystemConfig(RunningClient& client, const std::function<void(SystemConfigDialog&)>& edit) {
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<SystemConfigDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    edit(*dialog);
    dialog->accept();
    // A dialog that refuses to close would hang the test: say so and close it.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      dialog->reject();
    }
  });
  client.app().frame()->action(MenuKey::SystemConfig)->trigger();
}

TEST(FreshStart, TheConfigurationDialogConfirmedUntouchedChangesNoSetting) {
  test::TempDir dir;
  RunningClient client(dir.path(), "127.0.0.1:1", LoginAnswer{});
  ASSERT_TRUE(client.app().start());
  const QString title = client.app().frame()->windowTitle();
  confirmSystemConfig(client, [](SystemConfigDialog&) {});
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
  EXPECT_EQ(client.app().frame()->windowTitle(), title);
  SettingsStore& settings = client.app().settings();
  EXPECT_EQ(settings.GetProfileInt("Options", "buff_size", 0), 1000);
  EXPECT_EQ(settings.GetProfileInt("Options", "KeepLastline", 0), 1);
  EXPECT_EQ(settings.GetProfileInt("HotKey", "HotKeymod", 0), 6);
  EXPECT_EQ(settings.GetProfileInt("HotKey", "HotKeyvky", 0), 96);
  EXPECT_TRUE(client.ringHasLine(gbk(u8"设置已经更改，重新启动才能全部生效:)")));
}

TEST(FreshStart, ANewWindowTitleFromTheConfigurationDialogShowsAtOnce) {
  test::TempDir dir;
  RunningClient client(dir.path(), "127.0.0.1:1", LoginAnswer{});
  ASSERT_TRUE(client.app().start());
  confirmSystemConfig(client, [](SystemConfigDialog& dialog) {
    dialog.findChild<QLineEdit*>(QStringLiteral("windowTitle"))->setText(QStringLiteral(u"我的江湖"));
  });
  EXPECT_EQ(client.app().frame()->windowTitle(), QStringLiteral(u"我的江湖"));
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
}

TEST(LoggedInClient, APromptArrivingWhileThePlayerTypesKeepsTheTypedText) {
  test::TempDir dir;
  ScriptedServer server;
  RunningClient client(dir.path(), server.address(), LoginAnswer{});
  ASSERT_TRUE(client.startAndLogIn());
  ASSERT_TRUE(waitUntil([&] { return server.clientConnected(); }));
  const std::string namePrompt = gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)：");
  const std::string passwordPrompt = gbk(u8"这个角色已经存在，请输入该角色的密码：");
  server.send(namePrompt + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return server.received("tester"); }));
  server.send(passwordPrompt + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return server.received("pw1234"); }));

  QWidget* input = client.inputTarget();
  QTest::keyClicks(input, QStringLiteral("kill ra"));
  // The same prompt again, once the login is done: the client only gives the box the focus.
  server.send(namePrompt + "\r\n");
  AutoLogin* autoLogin = client.app().autoLogin();
  ASSERT_TRUE(waitUntil([&] { return client.ringHasLine(namePrompt) && autoLogin->answersPending(); }));
  ASSERT_TRUE(waitUntil([&] { return !autoLogin->answersPending(); }));
  QTest::keyClicks(input, QStringLiteral("t"));
  EXPECT_EQ(client.app().inputBox()->currentText(), QStringLiteral("kill rat"));
  EXPECT_EQ(client.unexpectedDialogs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velko::e2e
