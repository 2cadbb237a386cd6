/*
 * Saves empty trigger, alias and timer tables through one shared loop, first to a path that cannot
 * be written and then over an existing file. Each save returns an outcome, which ShowFileOutcome
 * turns into a message on the recording interface and a plain result. The message count therefore
 * runs on from the failing save to the good one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "automation/alias_file.h"
#include "automation/alias_table.h"
#include "automation/file_outcome_message.h"
#include "automation/timer_file.h"
#include "automation/timer_table.h"
#include "automation/trigger_file.h"
#include "automation/trigger_table.h"
#include "common/text_codec.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// A save of each of the three files that cannot be written says so once,
// and a save that can replaces the file whole, with nothing left beside it.
TEST(SaveFailure, EachFileKindThatCannotBeWrittenIsReportedOnce) {
  const TriggerTable triggers;
  // The alias table gets its own recorder, so nothing it might show is counted among the messages
  // of the loop.
  test::RecordingUserInterface aliasUi;
  const AliasTable aliases{aliasUi};
  const TimerTable timers;
  struct Case {
    const char* name;
    std::function<FileOutcome(UserInterface&, const std::filesystem::path&)> save;
    const char8_t* message;
  };
  const Case cases[] = {
      {"a.trg", [&](UserInterface& ui, const auto& p) { return SaveTriggerFile(triggers, ui, p); },
       u8"保存文件失败: 触发器文件没有写进去, 原来的文件没有改动!"},
      {"a.cmd", [&](UserInterface& ui, const auto& p) { return SaveAliasFile(aliases, ui, p); },
       u8"保存文件失败: 别名文件没有写进去, 原来的文件没有改动!"},
      {"a.tm", [&](UserInterface& ui, const auto& p) { return SaveTimerFile(timers, ui, p); },
       u8"保存文件失败: 定时器文件没有写进去, 原来的文件没有改动!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::RecordingUserInterface ui;
    // The folder "gone" is never made in the fresh temporary folder, so the file cannot be opened
    // there.
    EXPECT_EQ(ShowFileOutcome(ui, c.save(ui, dir.path() / "gone" / c.name)), FileResult::CannotWrite);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(c.message)});

    const std::filesystem::path file = dir.path() / c.name;
    std::ofstream(file) << "an old file that is longer than the new one will be";
    EXPECT_EQ(ShowFileOutcome(ui, c.save(ui, file)), FileResult::Ok);
    EXPECT_EQ(ui.messages().size(), 1u);
    // Counts the folder's entries: a working copy or backup left behind would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_LT(std::filesystem::file_size(file), 52u);
  }
}

}  // namespace
}  // namespace velko
