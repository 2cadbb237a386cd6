// The help menu's items: which file is opened, and the update's question,
// its refusal and the hand-over that ends the program.
#include "shell/help_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/text_codec.h"
#include "platform/desktop_launcher.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Records what would be opened or started. openFile reports success even for a missing path, so
// HelpCommands has to notice a missing file by itself.
struct FakeDesktop : DesktopLauncher {
  bool openFile(const fs::path& file) override {
    opened.push_back(file.string());
    return true;
  }
  bool openAddress(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  // The attempt is recorded before the existence check, so a failed start still shows in started.
  bool startProgram(const fs::path& program) override {
    started.push_back(program);
    return fs::exists(program);
  }
  std::vector<std::string> opened;
  std::vector<fs::path> started;
};

// Plays both the command and the connection role, so one object shows what was sent and whether
// the link was dropped. Echo is written into the text as "+echo".
struct FakeConnection : CommandSink, ConnectionControl {
  void SendCommand(const std::string& text, bool echo) override { sent.push_back(text + (echo ? "+echo" : "")); }
  bool ConnectToServer(bool) override { return true; }
  void Disconnect() override { connected = false; }
  void ScheduleReconnect() override {}
  bool IsConnected() const override { return connected; }
  bool connected = true;
  std::vector<std::string> sent;
};

class HelpCommandsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  WebAddresses addresses{"http://h/", "http://h/bbs/", "", ""};
  FakeDesktop desktop;
  test::RecordingUserInterface ui;
  FakeConnection connection;
  // The same connection is passed twice, once for each role.
  HelpCommands help{dir.path(), addresses, desktop, ui, connection, connection};
};

TEST_F(HelpCommandsTest, HelpOpensTheHelpPageAndAMissingFileIsReported) {
  fs::create_directories(dir.path() / "help");
  // The unnamed stream is closed at the end of the statement, so the page is on disk before
  // openHelp looks for it.
  std::ofstream(dir.path() / "help" / "help.htm") << "<html>";
  help.openHelp();
  help.openHistory();  // no readme.txt
  help.openForum();
  // Three items were chosen but only two opened: the missing readme.txt must end in a message and
  // never reach the desktop.
  ASSERT_EQ(desktop.opened.size(), 2u);
  EXPECT_EQ(desktop.opened[0], (dir.path() / "help" / "help.htm").string());
  EXPECT_EQ(desktop.opened[1], "http://h/bbs/");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_NE(ui.messages()[0].find("readme.txt"), std::string::npos);
}

TEST_F(HelpCommandsTest, UpdateAsksAndAMissingProgramKeepsUsRunning) {
  ui.messageAnswers = {MessageResult::No};
  EXPECT_FALSE(help.runUpdate());
  // After No, the program isn't even tried.
  EXPECT_TRUE(desktop.started.empty());
  EXPECT_EQ(ui.calls.at(0).text, gbk(u8"要进行更新就要关闭当前的Velko，是不是要关闭呢？"));
  EXPECT_EQ(ui.calls.at(0).caption, gbk(u8"警告"));

  ui.messageAnswers = {MessageResult::Yes};
  EXPECT_FALSE(help.runUpdate());  // no AutoUpdate in the program folder
  // Exactly one start was tried, the one after Yes. It failed, so the message follows and the
  // connection is left as it was.
  ASSERT_EQ(desktop.started.size(), 1u);
  EXPECT_EQ(desktop.started[0], dir.path() / "AutoUpdate");
  EXPECT_EQ(ui.messages().back(), gbk(u8"无法运行更新程序!请检查是不是有AutoUpdate在安装目录中!"));
  EXPECT_TRUE(connection.connected);
  EXPECT_TRUE(connection.sent.empty());
}

TEST_F(HelpCommandsTest, AStartedUpdateSendsQuitWithoutEchoAndEndsTheProgram) {
  // The fake only asks whether the file exists, so the script is never run and needs no execute
  // permission.
  std::ofstream(dir.path() / "AutoUpdate") << "#!/bin/sh\n";
  ui.messageAnswers = {MessageResult::Yes};
  EXPECT_TRUE(help.runUpdate());
  // An exact "quit" proves the echo flag was off, as an echoed one would read "quit+echo". It was
  // also the only command sent.
  EXPECT_EQ(connection.sent, std::vector<std::string>{"quit"});
  EXPECT_FALSE(connection.connected);
}

}  // namespace
}  // namespace velko
