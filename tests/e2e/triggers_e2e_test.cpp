// Triggers in the wired client: a trigger file written byte by byte from the
// documented record layout is loaded, the trigger switch is turned on from
// the command input, and a line from the server fires the trigger, whose
// command names an alias that reaches the server expanded.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <fstream>

#include <QAction>

#include "automation/alias_file.h"
#include "automation/automation.h"
#include "automation/trigger_matcher.h"
#include "common/text_codec.h"
#include "e2e/connected_fixture.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "e2e/trigger_fixture.h"
#include "net/session.h"
#include "shell/ui/main_frame.h"
#include "sites/character_data.h"
#include "support/temp_dir.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

class Triggers : public ConnectedClientTest {
 protected:
  Automation& automation() { return *client->app().automation(); }
};

TEST_F(Triggers, ALoadedTriggerFiresOnAServerLineAndItsAliasReachesTheServerExpanded) {
  const std::string dog = gbk(u8"野狗向你扑了过来");
  const fs::path triggers = dir.path() / "fight.trg";
  WriteFile(triggers, TriggerFile({
                          {.cls = "fight", .name = "dog", .command = "KillDog", .text = dog},
                          {.name = "off", .command = "flee", .text = dog, .enabled = false},
                          {.name = "red", .command = "hide", .text = "\033[1;31m" + gbk(u8"危险"), .colour = true},
                          {.name = "start", .command = "bow", .text = gbk(u8"你好"), .lineStart = true},
                      }));
  const fs::path aliases = dir.path() / "fight.cmd";
  WriteFile(aliases, AliasFileMark() + "\r\n" + "killdog_~!kill dog;get all from corpse\r\n");
  ASSERT_EQ(automation().LoadTriggerFile(triggers), FileResult::Ok);
  ASSERT_EQ(automation().LoadAliasFile(aliases), FileResult::Ok);
  ASSERT_EQ(automation().triggers().size(), 4u);

  client->typeLine("#chgtrigger");
  ASSERT_TRUE(automation().switches().triggersEnabled());

  server.send("\033[1;33m" + gbk(u8"一只") + dog + gbk(u8"！") + "\033[0m\r\n");
  ASSERT_TRUE(waitUntil([&] { return server.lines().size() >= 2; }));
  // Offset 4 counts as the line start, offset 5 does not.
  server.send("abcd" + gbk(u8"你好") + "\r\n" + "abcde" + gbk(u8"你好") + "\r\n");
  // Only the red sequence fires the colour trigger.
  server.send(gbk(u8"危险") + "\r\n\033[1;31m" + gbk(u8"危险") + "\033[0m\r\n");
  ASSERT_TRUE(waitUntil([&] { return server.received("hide"); }));
  server.send(std::string("end\r\n"));
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("end"); }));
  // The sender is done with everything the lines before queued.
  EXPECT_FALSE(waitUntil([&] { return server.lines().size() > 4; }, 300));

  EXPECT_EQ(server.lineTexts(), (std::vector<std::string>{"kill dog", "get all from corpse", "bow", "hide"}));
}

// A read of 4 KiB ends in the middle of a line, on a character boundary: the
// trigger whose text spans the cut fires once, on the whole line, and the
// line is one row on the screen.
TEST_F(Triggers, ALineCutByTheEndOfAReadFiresOnceAndIsShownWhole) {
  const std::string dog = gbk(u8"野狗向你扑了过来");
  const fs::path triggers = dir.path() / "dog.trg";
  // One trigger whose text spans the cut, one whose text the first piece holds.
  WriteFile(triggers, TriggerFile({{.name = "dog", .command = "bark", .text = dog},
                                   {.name = "seen", .command = "look", .text = gbk(u8"一只野狗")}}));
  ASSERT_EQ(automation().LoadTriggerFile(triggers), FileResult::Ok);
  client->typeLine("#chgtrigger");
  ASSERT_TRUE(automation().switches().triggersEnabled());

  const std::string row = "\033[36m" + gbk(u8"山坡上长满了青草和野花") + "\033[0m\r\n";
  const std::string cutPiece = gbk(u8"一只野狗向你");
  std::string block;
  while (block.size() + row.size() + cutPiece.size() + 1 <= 4096) block += row;
  const std::string dots(4096 - block.size() - cutPiece.size(), '.');
  block += dots + cutPiece;
  ASSERT_EQ(block.size(), 4096u);
  server.send(block + gbk(u8"扑了过来！") + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return server.received("bark"); }));
  server.send(std::string("end\r\n"));
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("end"); }));
  EXPECT_FALSE(waitUntil([&] { return server.lines().size() > 2; }, 300));
  std::vector<std::string> fired = server.lineTexts();
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, (std::vector<std::string>{"bark", "look"})) << "each trigger fires once";
  EXPECT_TRUE(client->ringHasLine(dots + gbk(u8"一只野狗向你扑了过来！")));
  EXPECT_FALSE(client->ringHasLine(dots + cutPiece)) << "the piece shown first became the whole line";
}

TEST_F(Triggers, TheSwitchOffMeansNothingFires) {
  const fs::path triggers = dir.path() / "t.trg";
  WriteFile(triggers, TriggerFile({{.name = "x", .command = "wave", .text = "smiles"}}));
  ASSERT_EQ(automation().LoadTriggerFile(triggers), FileResult::Ok);
  client->typeLine("#closetrigger");
  ASSERT_FALSE(automation().switches().triggersEnabled());
  server.send(std::string("Ana smiles.\r\n"));
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine("Ana smiles."); }));
  client->typeLine("#chgtrigger");
  server.send(std::string("Ana smiles again.\r\n"));
  ASSERT_TRUE(waitUntil([&] { return server.received("wave"); }));
  EXPECT_EQ(server.lineTexts(), std::vector<std::string>{"wave"});
}

TEST_F(Triggers, SideWindowTextFiresOnlyTheTriggersMarkedForIt) {
  const fs::path triggers = dir.path() / "side.trg";
  WriteFile(triggers, TriggerFile({{.name = "main", .command = "wave", .text = "smiles"},
                                   {.name = "side", .command = "nod", .text = "smiles", .sideWindow = true}}));
  ASSERT_EQ(automation().LoadTriggerFile(triggers), FileResult::Ok);
  client->typeLine("#chgtrigger");
  ASSERT_TRUE(automation().switches().triggersEnabled());
  // The text goes through the seam the session hands its received text to.
  client->app().session()->lineConsumers().matchTriggers("Ana smiles.", kSourceSideWindow, {});
  ASSERT_TRUE(waitUntil([&] { return server.received("nod"); }));
  client->app().session()->lineConsumers().matchTriggers("Ana smiles.", kSourceMainLine, {});
  ASSERT_TRUE(waitUntil([&] { return server.lines().size() >= 3; }));
  EXPECT_EQ(server.lineTexts(), (std::vector<std::string>{"nod", "wave", "nod"}));
}

TEST_F(Triggers, ATriggerAddedDuringPlayIsStillThereAfterTheNextLogin) {
  CharacterData& character = *client->app().characters();
  auto trigger = [](const char* name) {
    TriggerRecord r;
    r.setName(name);
    r.setText(name);
    r.enabled = 1;
    return r;
  };
  // The character's data file and files exist, as after an earlier run.
  automation().triggers().Add(trigger("dog"));
  automation().aliases().AddAliasEntry("bye_~!wave");
  ASSERT_TRUE(character.SaveStartupData());
  automation().triggers().Add(trigger("cat"));
  automation().aliases().AddAliasEntry("hi_~!bow");

  client->typeLine("#disconnect");
  QAction* login = client->app().frame()->action(MenuKey::Login);
  ASSERT_TRUE(waitUntil([&] { return !client->app().IsConnected() && login->isEnabled(); }));
  login->trigger();
  ASSERT_TRUE(waitUntil([&] { return server.clientConnected() && client->app().IsConnected(); }));
  bool loading = false;
  ASSERT_TRUE(waitUntil([&] {
    loading = loading || character.loadsPending();
    return loading && !character.loadsPending();
  }));

  ASSERT_EQ(automation().triggers().size(), 2u);
  EXPECT_EQ(automation().triggers().at(0).name(), "dog");
  EXPECT_EQ(automation().triggers().at(1).name(), "cat");
  EXPECT_EQ(automation().aliases().storedLines(), (std::vector<std::string>{"bye_~!wave", "hi_~!bow"}));
}

}  // namespace
}  // namespace velko::e2e
