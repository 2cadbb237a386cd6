/*
 * Drives ConfirmExit against a rig that plays its four collaborators and appends what they are
 * told to one log. A test sets the connection flag, queues answers for the message box, asks to
 * leave, then compares the whole log with an expected list. Connected runs begin with the trigger
 * switch and the quit command, and from there both kinds share the same steps. A repeated request
 * must leave the log as it was, since the steps may run once only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings_store.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "shell/confirm_exit.h"
#include "shell/login_identity.h"
#include "shell/shutdown_steps.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// One log of everything the exit touches, so the order shows.
struct ExitRig : ConnectionControl, CommandSink, ShutdownSteps, LoginIdentity {
  bool connected = false;
  std::vector<std::string> log;
  test::RecordingUserInterface ui;
  // The rig passes itself once for each role it inherits. ui stands before exit because members
  // are built in order of declaration and exit is handed a reference to it.
  ConfirmExit exit{ui, *this, *this, *this, *this, "http://example.org/"};

  bool ConnectToServer(bool) override { return false; }
  void Disconnect() override { log.push_back("disconnect"); }
  void ScheduleReconnect() override {}
  bool IsConnected() const override { return connected; }
  // The suffix makes the echo flag part of the compared text: "quit" sent with echo is logged as
  // "quit echoed".
  void SendCommand(const std::string& text, bool echo) override { log.push_back(text + (echo ? " echoed" : "")); }
  void switchTriggersOffInMemory() override { log.push_back("triggers off"); }
  void saveCharacterData() override { log.push_back("character"); }
  void savePlacement() override { log.push_back("placement"); }
  void unregisterHotKeys() override { log.push_back("hot keys"); }
  void removeTrayIcon() override { log.push_back("tray"); }
  void finishDownloads() override { log.push_back("downloads"); }
  // Clears the flag as well as logging, so a later Confirm meets a disconnected rig.
  void closeSocket() override {
    log.push_back("socket");
    connected = false;
  }
  void releaseSkin() override { log.push_back("skin"); }
  std::string loginName() const override { return gbk(u8"阿飞"); }
  std::string serverAddress() const override { return "127.0.0.1"; }
};

const std::vector<std::string> kSteps = {"character", "placement", "hot keys", "tray", "downloads", "socket", "skin"};

// Puts the two connected-only entries in front of the shared steps: quit has to go out before the
// "socket" step closes the connection it travels on.
std::vector<std::string> connectedSteps() {
  std::vector<std::string> v = {"triggers off", "quit echoed"};
  v.insert(v.end(), kSteps.begin(), kSteps.end());
  return v;
}

TEST(ConfirmExit, DisconnectedAsksNothingAndRunsTheStepsOnce) {
  ExitRig rig;
  EXPECT_TRUE(rig.exit.Confirm());
  EXPECT_TRUE(rig.ui.calls.empty());
  EXPECT_EQ(rig.log, kSteps);
  EXPECT_TRUE(rig.exit.Confirm());  // the frame's close after it: agreed at once
  rig.exit.ExitWithoutQuestion();
  EXPECT_EQ(rig.log, kSteps);
}

TEST(ConfirmExit, ConnectedNoChangesNothingYesSaysQuitThenRunsTheSteps) {
  ExitRig rig;
  rig.connected = true;
  // Answers are used up in order: the first Confirm gets No and must leave log and connection
  // alone, the second gets Yes.
  rig.ui.messageAnswers = {MessageResult::No, MessageResult::Yes};
  EXPECT_FALSE(rig.exit.Confirm());
  EXPECT_TRUE(rig.log.empty());
  EXPECT_TRUE(rig.connected);
  ASSERT_EQ(rig.ui.calls.size(), 1u);
  EXPECT_EQ(rig.ui.calls[0].caption, gbk(u8"退出系统"));
  EXPECT_EQ(rig.ui.calls[0].text, gbk(u8"阿飞:你已经连线，是否真的要退出呢?\t\n如果有什么问题可以去:\n") +
                                      "http://example.org/" + gbk(u8"\n看一下有没有新的版本出来 :)"));

  EXPECT_TRUE(rig.exit.Confirm());
  EXPECT_EQ(rig.log, connectedSteps());
  EXPECT_TRUE(rig.exit.Confirm());  // asked once only
  EXPECT_EQ(rig.ui.calls.size(), 2u);
  EXPECT_EQ(rig.log, connectedSteps());
}

TEST(ConfirmExit, SignalLeavesWithoutTheQuestion) {
  ExitRig rig;
  rig.connected = true;
  rig.exit.ExitWithoutQuestion();
  EXPECT_TRUE(rig.ui.calls.empty());
  EXPECT_EQ(rig.log, connectedSteps());
  EXPECT_TRUE(rig.exit.Confirm());
  EXPECT_TRUE(rig.ui.calls.empty());
}

TEST(ConfirmExit, WebAddressIsASetting) {
  test::TempDir dir;
  SettingsStore settings(dir.path());
  // The fresh folder holds no settings, so the first read shows the default; the second must see
  // the value just written.
  EXPECT_EQ(ReadWebAddress(settings), "http://127.0.0.1:6717/");
  settings.WriteProfileString("Options", "WebAddress", "http://mud.example.org/");
  EXPECT_EQ(ReadWebAddress(settings), "http://mud.example.org/");
}

}  // namespace
}  // namespace velko
