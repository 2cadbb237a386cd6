// A character's trigger, alias or timer file the client cannot read survives
// the start-up load, the login's load and the exit save byte for byte; what
// the player enters meanwhile is written beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "automation/automation.h"
#include "automation/automation_fakes.h"
#include "common/text_codec.h"
#include "platform/roles/text_display.h"
#include "sites/character_data.h"
#include "sites/password_codec.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class SilentDisplay : public TextDisplay {
 public:
  void ShowText(const std::string&, bool, bool) override {}
  void ProcessLine(const std::string&, bool, bool) override {}
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A trigger file of another version: its header names v2.0, 616 bytes in all.
std::string otherVersionTriggers() {
  std::string bytes = "0001Sarvo Trigger Data File v2.0";
  bytes.resize(616, 'x');
  return bytes;
}

struct RefusedCase {
  const char* name;
  const char* extension;
  std::string bytes;
  FileKind kind;
  // An edit the player makes to the table on purpose.
  std::function<void(Automation&)> edit;
  // How many entries the table holds once it is read back.
  std::function<std::size_t(Automation&, const fs::path&)> entriesIn;
};

std::vector<RefusedCase> refusedCases() {
  return {
      {"another version of the trigger file", ".trg", otherVersionTriggers(), FileKind::Triggers,
       [](Automation& a) {
         TriggerRecord r;
         r.setName("dog");
         r.setText("dog");
         a.triggers().Add(r);
       },
       [](Automation& a, const fs::path& p) {
         EXPECT_EQ(a.LoadTriggerFile(p), FileResult::Ok);
         return a.triggers().size();
       }},
      {"an alias file without its mark line", ".cmd", "hi_~!say hello\r\nbye_~!quit\r\n", FileKind::Aliases,
       [](Automation& a) { ASSERT_TRUE(a.aliases().AddAliasEntry("eat_~!eat rice")); },
       [](Automation& a, const fs::path& p) {
         EXPECT_EQ(a.LoadAliasFile(p), FileResult::Ok);
         return a.aliases().entries().size();
       }},
      {"a timer file with another mark", ".tm", "!Xx!\0"s + std::string(12, '\1') + std::string(132, 'y'),
       FileKind::Timers,
       [](Automation& a) {
         a.timers().setFormCommand("hp");
         ASSERT_TRUE(a.timers().addEntry());
       },
       [](Automation& a, const fs::path& p) {
         EXPECT_EQ(a.LoadTimerFile(p), FileResult::Ok);
         return a.timers().table().rows.size();
       }},
  };
}

class RefusedFile : public ::testing::Test {
 protected:
  RefusedFile() { site.title = "Ulmaren"; }

  // The seams of the composition root: the character's files are the automation's.
  CharacterFileSeams seams(Automation& a) {
    CharacterFileSeams s;
    auto ok = [](FileResult r) { return r == FileResult::Ok; };
    s.loadAliases = [&a, ok](const fs::path& p) { return ok(a.ReloadAliasFile(p)); };
    s.loadTriggers = [&a, ok](const fs::path& p) { return ok(a.ReloadTriggerFile(p)); };
    s.loadTimers = [&a, ok](const fs::path& p) { return ok(a.ReloadTimerFile(p)); };
    s.saveAliases = [&a, ok](const fs::path& p) { return ok(a.SaveAliasFile(p)); };
    s.saveTriggers = [&a, ok](const fs::path& p) { return ok(a.SaveTriggerFile(p)); };
    s.saveTimers = [&a, ok](const fs::path& p) { return ok(a.SaveTimerFile(p)); };
    s.keepAliases = [&a](const fs::path& p) { return a.KeepAliasFile(p), true; };
    s.keepTriggers = [&a](const fs::path& p) { return a.KeepTriggerFile(p), true; };
    s.keepTimers = [&a](const fs::path& p) { return a.KeepTimerFile(p), true; };
    return s;
  }

  // A first run that leaves Sarvo.DAT and the character "hero" with files of
  // our own; the case's file then takes the place of one of them.
  fs::path setUpCharacter(const RefusedCase& c) {
    firstRun({});
    const fs::path file = characterFile(c.extension);
    EXPECT_TRUE(fs::exists(file));
    writeFile(file, c.bytes);
    return file;
  }
  void firstRun(const std::function<void(Automation&)>& play) {
    Automation automation(queue, ui, settings, site, clock);
    CharacterData data(dir.path(), site, ui, display, clock, kDefaultPasswordKey, seams(automation));
    data.RememberLogin("127.0.0.1", 6716, "hero", "");
    if (play) play(automation);
    EXPECT_TRUE(data.SaveStartupData());
  }
  fs::path characterFile(const char* extension) const {
    return CharacterFiles(dir.path()).characterFile("hero", "Ulmaren", extension);
  }

  // Start-up, the login of the same character, `play`, then the exit save.
  void runSession(const std::function<void(Automation&)>& play) {
    Automation automation(queue, ui, settings, site, clock);
    CharacterData data(dir.path(), site, ui, display, clock, kDefaultPasswordKey, seams(automation));
    data.LoadStartupData();
    data.finishPendingLoads();
    data.LoadOnConnect();
    data.finishPendingLoads();
    if (play) play(automation);
    data.SaveStartupData();
  }

  std::size_t messagesNaming(const fs::path& file) const {
    std::size_t n = 0;
    for (const std::string& text : ui.messages()) n += text.find(utf8ToGbk(file.string())) != std::string::npos;
    return n;
  }

  test::TempDir dir;
  test::RecordingUserInterface ui;
  test::RecordingFrame queue;
  test::MemorySettings settings;
  SilentDisplay display;
  SiteRecord site;
  test::ManualScheduler clock;
};

TEST_F(RefusedFile, IsKeptByteForByteAndToldOnce) {
  for (const RefusedCase& c : refusedCases()) {
    SCOPED_TRACE(c.name);
    const fs::path file = setUpCharacter(c);
    ui.calls.clear();
    runSession([&](Automation& a) { EXPECT_EQ(a.fileState(c.kind), FileState::Refused); });
    EXPECT_EQ(readFile(file), c.bytes);
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
    // Read at start-up and again at the login: one box that names the file.
    EXPECT_EQ(messagesNaming(file), 1u);
    EXPECT_EQ(ui.messages().size(), 1u);
  }
}

TEST_F(RefusedFile, WhatThePlayerEnteredGoesBesideIt) {
  for (const RefusedCase& c : refusedCases()) {
    SCOPED_TRACE(c.name);
    const fs::path file = setUpCharacter(c);
    runSession(c.edit);
    EXPECT_EQ(readFile(file), c.bytes);
    Automation reader(queue, ui, settings, site, clock);
    EXPECT_EQ(c.entriesIn(reader, file.string() + ".new"), 1u);
  }
}

TEST_F(RefusedFile, IsWrittenOverOnlyWhenChosenInTheSaveDialog) {
  for (const RefusedCase& c : refusedCases()) {
    SCOPED_TRACE(c.name);
    const fs::path file = setUpCharacter(c);
    runSession([&](Automation& a) {
      c.edit(a);
      ui.fileAnswers.push_back(file.string());
      FileResult saved = c.kind == FileKind::Triggers ? a.SaveTriggerFile()
                         : c.kind == FileKind::Aliases ? a.SaveAliasFile()
                                                       : a.SaveTimerFile();
      EXPECT_EQ(saved, FileResult::Ok);
      EXPECT_EQ(a.fileState(c.kind), FileState::Loaded);
    });
    Automation reader(queue, ui, settings, site, clock);
    EXPECT_EQ(c.entriesIn(reader, file), 1u);
  }
}

TEST_F(RefusedFile, AMissingFileIsCreatedAtExit) {
  const RefusedCase c = refusedCases()[0];
  const fs::path file = setUpCharacter(c);
  fs::remove(file);
  runSession([&](Automation& a) {
    EXPECT_EQ(a.fileState(FileKind::Triggers), FileState::Missing);
    c.edit(a);
  });
  Automation reader(queue, ui, settings, site, clock);
  EXPECT_EQ(c.entriesIn(reader, file), 1u);
}

// After a character data file of another version the character's other
// files are not read; the exit save does not write the tables over them.
TEST_F(RefusedFile, ADataFileOfAnotherVersionKeepsAllTheCharactersFiles) {
  const std::vector<RefusedCase> cases = refusedCases();
  firstRun([&](Automation& a) {
    for (const RefusedCase& c : cases) c.edit(a);
  });
  std::string dat(266, '\0');
  dat.replace(0, 20, "Sarvo data file v2.0");
  writeFile(characterFile(".dat"), dat);
  std::map<std::string, std::string> before;
  for (const char* extension : {".dat", ".cmd", ".trg", ".tm"}) before[extension] = readFile(characterFile(extension));
  ui.calls.clear();
  runSession({});
  EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"数据文件的版本不对!")});
  for (const auto& [extension, bytes] : before) EXPECT_EQ(readFile(characterFile(extension.c_str())), bytes) << extension;
  // What the player enters goes beside them, the login record too.
  runSession([&](Automation& a) { cases[0].edit(a); });
  for (const auto& [extension, bytes] : before) EXPECT_EQ(readFile(characterFile(extension.c_str())), bytes) << extension;
  Automation reader(queue, ui, settings, site, clock);
  EXPECT_EQ(cases[0].entriesIn(reader, characterFile(".trg.new")), 1u);
  EXPECT_EQ(readFile(characterFile(".dat.new")).size(), 266u);
  EXPECT_FALSE(fs::exists(characterFile(".cmd.new")));
}

}  // namespace
}  // namespace velko
