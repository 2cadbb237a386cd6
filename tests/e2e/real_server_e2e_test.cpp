// The whole client against the demo world as a real server: what a
// compressed session shows is what an uncompressed one shows, a line longer
// than any read is one line everywhere (rows, log, triggers), and what the
// server says of itself (MSSP) and its GMCP messages reach the site dialogs
// and the scripts.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "automation/automation.h"
#include "automation/trigger_record.h"
#include "automation/trigger_table.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "e2e/demo_world.h"
#include "e2e/running_client.h"
#include "e2e/trigger_fixture.h"
#include "net/session.h"
#include "net/session_log.h"
#include "platform/qt/qt_text.h"
#include "shell/ui/main_frame.h"
#include "sites/server_info.h"
#include "sites/site_select_model.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

class RealServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(world.port(), 0) << "the demo world did not start";
    ASSERT_TRUE(createCharacter(world.port(), "tester", "pw1234", gbk(u8"测试")));
    client = std::make_unique<RunningClient>(
        programFolder(), "127.0.0.1:" + std::to_string(world.port()),
        LoginAnswer{.userName = "tester", .password = "pw1234", .host = {}, .port = 0, .tickSave = false});
    ASSERT_TRUE(client->startAndLogIn());
    client->app().frame()->resize(1000, 700);
    client->app().frame()->show();
    ASSERT_TRUE(waitUntil([&] { return client->ringContains(gbk(u8"欢迎回来")); }, 3 * kWaitMs)) << tail();
  }
  void TearDown() override {
    if (client) {
      EXPECT_EQ(client->unexpectedDialogs(), std::vector<std::string>{});
    }
    client.reset();
  }

  fs::path programFolder() { return dir.path() / "client"; }
  std::string tail() {
    std::string out;
    if (!client) return out;
    const std::vector<std::string> lines = client->plainRingLines();
    for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
    return out;
  }
  // Types a command and waits until the world's answer has ended with its
  // prompt; the ring's lines from the command's echo to that prompt.
  std::vector<std::string> play(const std::string& command, const std::string& lastText) {
    const std::size_t before = client->ringLines().size();
    client->typeLine(command);
    EXPECT_TRUE(waitUntil([&] {
      const std::vector<std::string> lines = client->plainRingLines();
      return lines.size() > before && std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                                                  [&](const std::string& l) { return l.find(lastText) != std::string::npos; });
    })) << command << tail();
    const std::vector<std::string> lines = client->ringLines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(before, lines.size())), lines.end()};
  }
  std::string terminalRow(const std::string& key) {
    std::string value;
    std::string prefix = "  " + key;
    prefix.resize(12, ' ');
    for (const std::string& line : client->plainRingLines()) {
      if (line.rfind(prefix, 0) == 0) value = line.substr(prefix.size());
    }
    return value;
  }

  test::TempDir dir;
  DemoWorld world{dir.path() / "world"};
  std::unique_ptr<RunningClient> client;
};

// The world ends its compressed stream in the middle of the session: the
// same commands show the same ring lines, colours and all, before and after.
TEST_F(RealServer, ACompressedSessionShowsWhatAnUncompressedOneShows) {
  client->typeLine("terminal");
  ASSERT_TRUE(waitUntil([&] { return terminalRow("mccp") == "on"; })) << tail();
  const std::string said = gbk(u8"你说道：") + "done";
  const std::vector<std::string> compressed = play("longline;help;hp;say done", said);

  client->typeLine("mccp off");
  client->typeLine("terminal");
  ASSERT_TRUE(waitUntil([&] { return terminalRow("mccp") == "off"; })) << tail();
  const std::vector<std::string> plain = play("longline;help;hp;say done", said);
  ASSERT_GT(compressed.size(), 20u);
  EXPECT_EQ(compressed, plain);

  // The offer goes out first; the stream starts once the client has taken it.
  play("mccp on", gbk(u8"好的。"));
  bool on = false;
  for (int i = 0; i < 20 && !on; ++i) {
    play("terminal", "eor");
    on = terminalRow("mccp") == "on";
  }
  ASSERT_TRUE(on) << "compression starts again" << tail();
  EXPECT_EQ(play("longline;help;hp;say done", said), plain);
}

// The world's 5,000-byte line: one run of full rows, one line of the session
// log, one firing of the trigger whose text it holds.
TEST_F(RealServer, ALineLongerThanAReadIsOneLineInTheRowsTheLogAndTheTriggers) {
  QAction* logging = nullptr;
  for (QAction* a : client->app().frame()->findChildren<QAction*>()) {
    if (a->text().contains(QString::fromUtf8(reinterpret_cast<const char*>(SessionLog::toggleCommand)))) logging = a;
  }
  ASSERT_NE(logging, nullptr);
  logging->trigger();
  const fs::path logFile = programFolder() / "VelkoLog.txt";
  ASSERT_TRUE(fs::exists(logFile));

  const std::string piece = gbk(u8"一二三四五六七八九十");
  TriggerRecord trigger = TriggerRecord::parse(TriggerRecordBytes({.name = "long", .command = gbk(u8"say 长行"), .text = piece}).data());
  ASSERT_TRUE(client->app().automation()->triggers().Add(trigger));
  client->app().automation()->switches().SetTriggersEnabled(true);

  play("longline", gbk(u8"你说道：长行"));
  play("say end", gbk(u8"你说道：") + "end");
  std::size_t firings = 0;
  for (const std::string& line : client->plainRingLines()) firings += line.find(gbk(u8"你说道：长行")) != std::string::npos;
  EXPECT_EQ(firings, 1u) << "the trigger fired once, on the whole line";

  std::ifstream in(logFile, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t logLines = 0;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(piece) != std::string::npos) {
      ++logLines;
      EXPECT_EQ(line.size(), 5000u) << "the log line is the whole line";
    }
    start = end + 1;
  }
  EXPECT_EQ(logLines, 1u);
}

// MSSP is kept with the site and shown by the site dialogs; GMCP's Char.Vitals
// reaches scripts, and a script's message reaches the world.
TEST_F(RealServer, TheServersDescriptionAndGmcpReachTheSiteDialogsAndScripts) {
  const std::string siteName = client->app().site().name.str();
  IniFile siteList(programFolder() / "mud.dat");
  ASSERT_TRUE(waitUntil([&] { return !LoadServerInfo(siteList, siteName).empty(); })) << siteName;
  const std::string info = LoadServerInfo(siteList, siteName);
  EXPECT_NE(info.find("NAME: " + gbk(u8"乌尔马伦")), std::string::npos) << gbkToUtf8(info);
  EXPECT_NE(info.find("CODEBASE: demo-world"), std::string::npos) << gbkToUtf8(info);
  test::RecordingUserInterface ui;
  SiteSelectModel select(siteList, ui);
  select.open();
  bool shown = false;
  for (int row = 0; row < select.rowCount(); ++row) shown |= select.description(row).find(info) != std::string::npos;
  EXPECT_TRUE(shown) << "the selection dialog shows it under the introduction";

  Session& session = *client->app().session();
  ASSERT_TRUE(waitUntil([&] { return session.gmcp().read("Char.Vitals.maxhp").kind != GmcpMessages::Reading::Kind::Missing; }));
  const int maxHp = static_cast<int>(session.gmcp().read("Char.Vitals.maxhp").number);
  client->app().RunScript("MudHost.SendMsg \"say \" & MudHost.Gmcp(\"char.vitals.maxhp\") & \" \" & "
                          "MudHost.SendGmcp(\"Core.Ping\")");
  EXPECT_TRUE(waitUntil([&] { return client->ringContains(gbk(u8"你说道：") + std::to_string(maxHp) + " True"); }))
      << tail();
}

}  // namespace
}  // namespace velko::e2e
