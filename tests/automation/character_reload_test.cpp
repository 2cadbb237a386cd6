// Loading a character's files again at login keeps what the player entered
// since the tables were last read or written.
#include <gtest/gtest.h>

#include <filesystem>

#include "automation/automation.h"
#include "automation/automation_fakes.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

TriggerRecord trigger(const char* name) {
  TriggerRecord r;
  r.setName(name);
  r.setText(name);
  r.enabled = 1;
  return r;
}

std::vector<std::string> names(const TriggerTable& table) {
  std::vector<std::string> out;
  for (const TriggerRecord& r : table.records()) out.emplace_back(r.name());
  return out;
}

class CharacterReload : public ::testing::Test {
 protected:
  // A trigger file holding the named triggers, written by a table of its own.
  fs::path triggerFile(const char* file, std::initializer_list<const char*> contents) {
    Automation writer(frame, ui, settings, site, clock);
    for (const char* name : contents) writer.triggers().Add(trigger(name));
    EXPECT_EQ(writer.SaveTriggerFile(dir.path() / file), FileResult::Ok);
    return dir.path() / file;
  }
  std::vector<std::string> namesIn(const fs::path& file) {
    Automation reader(frame, ui, settings, site, clock);
    EXPECT_EQ(reader.LoadTriggerFile(file), FileResult::Ok);
    return names(reader.triggers());
  }

  test::TempDir dir;
  test::RecordingUserInterface ui;
  test::RecordingFrame frame;
  test::MemorySettings settings;
  SiteRecord site;
  test::ManualScheduler clock;
  Automation automation{frame, ui, settings, site, clock};
};

using Names = std::vector<std::string>;

TEST_F(CharacterReload, TriggersEnteredDuringPlaySurviveTheNextLogin) {
  const fs::path mine = triggerFile("mine.trg", {"dog"});
  ASSERT_EQ(automation.ReloadTriggerFile(mine), FileResult::Ok);
  automation.triggers().Add(trigger("cat"));

  // The same character again: the new trigger was written first, then read back.
  ASSERT_EQ(automation.ReloadTriggerFile(mine), FileResult::Ok);
  EXPECT_EQ(names(automation.triggers()), (Names{"dog", "cat"}));
  EXPECT_EQ(namesIn(mine), (Names{"dog", "cat"}));

  // Another character: the edits go to the file they belong to.
  const fs::path other = triggerFile("other.trg", {"bird"});
  automation.triggers().Remove(0);
  ASSERT_EQ(automation.ReloadTriggerFile(other), FileResult::Ok);
  EXPECT_EQ(names(automation.triggers()), (Names{"bird"}));
  EXPECT_EQ(namesIn(mine), (Names{"cat"}));

  // Unchanged since it was read, the table takes what the file now holds.
  triggerFile("other.trg", {"bird", "fish"});
  ASSERT_EQ(automation.ReloadTriggerFile(other), FileResult::Ok);
  EXPECT_EQ(names(automation.triggers()), (Names{"bird", "fish"}));
}

TEST_F(CharacterReload, TriggersEnteredBeforeAnyFileStayAfterTheLoadedOnes) {
  automation.triggers().Add(trigger("cat"));
  const fs::path mine = triggerFile("mine.trg", {"dog"});
  ASSERT_EQ(automation.ReloadTriggerFile(mine), FileResult::Ok);
  EXPECT_EQ(names(automation.triggers()), (Names{"dog", "cat"}));
  // A missing file loads nothing and takes nothing away.
  EXPECT_EQ(automation.ReloadTriggerFile(dir.path() / "none.trg"), FileResult::CannotOpen);
  EXPECT_EQ(names(automation.triggers()), (Names{"dog", "cat"}));
}

TEST_F(CharacterReload, WhenTheEditsCannotBeWrittenTheTableStaysAsItIs) {
  const fs::path folder = dir.path() / "gone";
  fs::create_directory(folder);
  const fs::path mine = triggerFile("gone/mine.trg", {"dog"});
  ASSERT_EQ(automation.ReloadTriggerFile(mine), FileResult::Ok);
  automation.triggers().Add(trigger("cat"));
  fs::remove_all(folder);
  const fs::path other = triggerFile("other.trg", {"bird"});
  EXPECT_EQ(automation.ReloadTriggerFile(other), FileResult::CannotWrite);
  EXPECT_EQ(names(automation.triggers()), (Names{"dog", "cat"}));
}

TEST_F(CharacterReload, AliasesEnteredDuringPlaySurviveTheNextLogin) {
  automation.aliases().AddAliasEntry("early_~!look");
  const fs::path mine = dir.path() / "mine.cmd";
  {
    Automation writer(frame, ui, settings, site, clock);
    writer.aliases().AddAliasEntry("home_~!recall");
    ASSERT_EQ(writer.SaveAliasFile(mine), FileResult::Ok);
  }
  ASSERT_EQ(automation.ReloadAliasFile(mine), FileResult::Ok);
  EXPECT_EQ(automation.aliases().storedLines(), (Names{"home_~!recall", "early_~!look"}));
  automation.aliases().AddAliasEntry("walk_~!n;e");
  ASSERT_EQ(automation.ReloadAliasFile(mine), FileResult::Ok);
  EXPECT_EQ(automation.aliases().storedLines(), (Names{"home_~!recall", "early_~!look", "walk_~!n;e"}));
}

std::vector<std::string> commands(Automation& a) {
  std::vector<std::string> out;
  for (const TimerRow& row : a.timers().table().rows) out.emplace_back(row.entry.command());
  return out;
}

void addTimer(Automation& a, const char* command) {
  a.timers().setFormCommand(command);
  ASSERT_TRUE(a.timers().addEntry());
}

TEST_F(CharacterReload, TimersEnteredDuringPlaySurviveTheNextLogin) {
  addTimer(automation, "early");
  const fs::path mine = dir.path() / "mine.tm";
  {
    Automation writer(frame, ui, settings, site, clock);
    addTimer(writer, "hp");
    ASSERT_EQ(writer.SaveTimerFile(mine), FileResult::Ok);
  }
  // Entered before any file: kept after the loaded rows.
  ASSERT_EQ(automation.ReloadTimerFile(mine), FileResult::Ok);
  EXPECT_EQ(commands(automation), (Names{"hp", "early"}));
  // Entered after the file was read: written to it first, then read back.
  addTimer(automation, "eat");
  ASSERT_EQ(automation.ReloadTimerFile(mine), FileResult::Ok);
  EXPECT_EQ(commands(automation), (Names{"hp", "early", "eat"}));
  // A changed cycle is an edit too.
  ASSERT_TRUE(automation.timers().setCycleLength(7));
  ASSERT_EQ(automation.ReloadTimerFile(mine), FileResult::Ok);
  EXPECT_EQ(automation.timers().table().cycleLength, 7);
}

}  // namespace
}  // namespace velko
