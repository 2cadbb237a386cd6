// The timer cycle on the manual clock, the dialog's edits, and the ".tm"
// format against fixtures laid out from the documented offsets.
#include <gtest/gtest.h>

#include <fstream>

#include "automation/automation.h"
#include "automation/automation_fakes.h"
#include "automation/timer_dialog_model.h"
#include "common/text_codec.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Writes v in little-endian order over bytes the string already has, so b must reach at + 4. The
// cast to unsigned gives a negative count plain bit shifts: -3 becomes FD FF FF FF.
void putI32(std::string& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
// A 17-byte header: the mark at 0, a zero at 4, then three unaligned 32-bit numbers at 5, 9 and
// 13, the last ending at 17. Passing another mark makes a header the loader must refuse.
std::string tmHeader(std::int32_t unitMs, std::int32_t cycle, std::int32_t count, std::string_view mark = "!Tm!") {
  std::string h(17, '\0');
  h.replace(0, mark.size(), mark);
  putI32(h, 5, unitMs);
  putI32(h, 9, cycle);
  putI32(h, 13, count);
  return h;
}
// Four bytes of unit and 128 of command, zero filled. A 128-byte command fills its field and
// leaves no NUL; a longer one would make the entry grow past 132 bytes.
std::string tmEntry(std::int32_t unit, std::string_view command) {
  std::string e(132, '\0');
  putI32(e, 0, unit);
  e.replace(4, command.size(), command);
  return e;
}
// Binary mode keeps the bytes as stored, with no line-end translation, so whole files can be
// compared.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a test loads it.
void writeAll(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class TimerTest : public ::testing::Test {
 protected:
  // A failed ASSERT_TRUE here leaves only this helper, and the test goes on. The form keeps the
  // unit and command afterwards.
  void add(int unit, const std::string& command) {
    timers.setFormUnit(unit);
    timers.setFormCommand(command);
    ASSERT_TRUE(timers.addEntry());
  }
  // The ticks (1-based) on which something was queued over `seconds` seconds.
  std::vector<int> ticksThatQueued(int seconds) {
    // Compares queue sizes around each 1000 ms step, so several commands in one step count once. A
    // step is one tick only while the unit length is 1000 ms. Numbering restarts at 1 on each call
    // although the cycle goes on.
    std::vector<int> hits;
    for (int s = 1; s <= seconds; ++s) {
      std::size_t before = frame.queued.size();
      clock.advance(1000);
      if (frame.queued.size() != before) hits.push_back(s);
    }
    return hits;
  }

  test::TempDir dir;
  test::ManualScheduler clock;
  test::RecordingFrame frame;
  test::RecordingUserInterface ui;
  // Declared last because its initializer binds clock, frame and ui, and members are constructed
  // in declaration order.
  TimerDialogModel timers{clock, frame, ui};
};

TEST_F(TimerTest, UnitZeroOfAFiftyUnitCycleRunsOnTicks1_51_101) {
  add(0, "hp");
  ASSERT_TRUE(timers.StartTimers());
  EXPECT_EQ(clock.intervalOf(TimerDialogModel::kTickTimerId), 1000);
  // Tick n carries counter n - 1, and a row is due when counter % 50 equals its unit: counters 0,
  // 50 and 100 are ticks 1, 51 and 101.
  EXPECT_EQ(ticksThatQueued(101), (std::vector<int>{1, 51, 101}));
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"hp", "hp", "hp"}));
}

TEST_F(TimerTest, FirstEntryOfAUnitDecidesTickedOrSilent) {
  timers.setCycleLength(3);
  add(1, "first");
  add(1, "second");
  ASSERT_TRUE(timers.StartTimers());
  // With a cycle of 3, unit 1 is due at counters 1 and 4, which are ticks 2 and 5.
  EXPECT_EQ(ticksThatQueued(6), (std::vector<int>{2, 5}));
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"first", "first"}));
  // Unticking the first row silences the whole unit: counters 6 to 11 include 7 and 10, where unit
  // 1 is due, yet "second" does not step in.
  timers.setTicked(0, false);
  EXPECT_TRUE(ticksThatQueued(6).empty());
}

TEST_F(TimerTest, UnitAtOrPastTheCycleNeverRuns) {
  // Remainders of a 50-unit cycle run from 0 to 49, so unit 50 is never reached. The row is still
  // accepted and the cycle still starts.
  add(50, "never");
  ASSERT_TRUE(timers.StartTimers());
  EXPECT_TRUE(ticksThatQueued(120).empty());
  // The 120th tick has counter 119, and 119 % 50 = 19 is the position shown.
  EXPECT_EQ(timers.statusLine(), gbk(u8"总次数:119 当前:19 正在等待"));
}

TEST_F(TimerTest, ChangedCycleTakesEffectAtTheNextTick) {
  add(0, "x");
  ASSERT_TRUE(timers.StartTimers());
  EXPECT_EQ(ticksThatQueued(3), (std::vector<int>{1}));
  timers.setCycleLength(2);  // the next tick has counter 3: 3 % 2 = 1, then 4 % 2 = 0
  EXPECT_EQ(ticksThatQueued(4), (std::vector<int>{2, 4}));
}

TEST_F(TimerTest, UnitLengthIsFixedUntilTheNextStart) {
  add(0, "x");
  timers.setUnitLength(200);
  ASSERT_TRUE(timers.StartTimers());
  // The interval is handed to the scheduler at the start, so a change made while running waits for
  // a stop and another start.
  timers.setUnitLength(5000);
  EXPECT_EQ(clock.intervalOf(TimerDialogModel::kTickTimerId), 200);
  timers.StopTimers();
  ASSERT_TRUE(timers.StartTimers());
  EXPECT_EQ(clock.intervalOf(TimerDialogModel::kTickTimerId), 5000);
}

TEST_F(TimerTest, StatusLineCutsTheCommandAtACharacterBoundary) {
  const std::string command = "abc" + gbk(u8"一二三四五六七八九十");  // 23 bytes
  add(0, command);
  add(1, "short");
  timers.setCycleLength(3);
  ASSERT_TRUE(timers.StartTimers());
  clock.advance(1000);
  // "abc" and eight two-byte characters make 3 + 16 = 19 bytes; a 20th would be the first half of
  // the ninth character.
  EXPECT_EQ(timers.statusLine(), gbk(u8"次数:0 当前:0 命令abc一二三四五六七八...")) << "19 bytes, never half a character";
  clock.advance(1000);
  // The dots follow a command that was not shortened, too.
  EXPECT_EQ(timers.statusLine(), gbk(u8"次数:1 当前:1 命令short..."));
  clock.advance(1000);
  // Counter 2 has no row in this cycle of 3, so the line changes to its waiting form.
  EXPECT_EQ(timers.statusLine(), gbk(u8"总次数:2 当前:2 正在等待"));
}

TEST_F(TimerTest, StartAndStopStatesTitlesAndThePane) {
  test::MemorySettings settings;
  SiteRecord site;
  site.syntaxSwitch = 1;
  // This object brings its own timer model on the fixture's clock and ui. The fixture's timers
  // stays unstarted here, so the tick timer and the pane text come from automation alone.
  Automation automation(frame, ui, settings, site, clock);
  TimerDialogModel& t = automation.timers();
  EXPECT_FALSE(t.StartTimers());  // empty table: nothing changes
  EXPECT_FALSE(t.running());
  EXPECT_EQ(t.title(), gbk(u8"定时器"));
  t.setFormCommand("x");
  t.addEntry();
  automation.ToggleTimers();
  EXPECT_TRUE(t.running());
  EXPECT_EQ(t.title(), gbk(u8"定时器活动状态"));
  EXPECT_EQ(ui.statusText(2), gbk(u8"触发器:关 定时器:开 语法:开"));
  // Starting a running cycle is refused; it does not restart it.
  EXPECT_FALSE(t.StartTimers());
  automation.ToggleTimers();
  EXPECT_FALSE(t.running());
  EXPECT_FALSE(clock.isTimerActive(TimerDialogModel::kTickTimerId));
  // A stopped cycle has a title of its own, different from the one shown before the first start.
  EXPECT_EQ(t.title(), gbk(u8"定时器暂停状态"));
  EXPECT_EQ(ui.statusText(2), gbk(u8"触发器:关 定时器:关 语法:开"));
}

TEST_F(TimerTest, FormRefusals) {
  EXPECT_FALSE(timers.addEntry());
  EXPECT_FALSE(timers.modifyEntry());
  EXPECT_FALSE(timers.deleteEntry());
  EXPECT_FALSE(timers.setCycleLength(0));
  EXPECT_FALSE(timers.setUnitLength(-5));
  // The command field of a file entry is 128 bytes with its NUL, so 127 is the longest command the
  // form takes.
  timers.setFormCommand(std::string(128, 'x'));
  EXPECT_FALSE(timers.addEntry());
  // One message for each of the six refusals above; none of them changes the table.
  ASSERT_EQ(ui.messages().size(), 6u);
  EXPECT_EQ(ui.messages()[0], gbk(u8"输入的命令不能为空!"));
  EXPECT_EQ(ui.messages()[1], gbk(u8"请选择要修改的命令!"));
  EXPECT_EQ(ui.messages()[2], gbk(u8"请选择要删除的命令!"));
  EXPECT_EQ(timers.table().cycleLength, 50);
  EXPECT_EQ(timers.table().unitLengthMs, 1000);
  EXPECT_TRUE(timers.table().rows.empty());
  timers.setFormCommand(std::string(127, 'x'));
  EXPECT_TRUE(timers.addEntry());
}

TEST_F(TimerTest, EditingRowsAndRunningAtOnce) {
  add(3, "first");
  add(4, "second");
  // Selecting copies the row's unit and command into the form, which modifyEntry later writes back
  // to the same row.
  timers.select(1);
  EXPECT_EQ(timers.formUnit(), 4);
  EXPECT_EQ(timers.formCommand(), "second");
  timers.setTicked(1, false);
  timers.setFormUnit(9);
  timers.setFormCommand("changed");
  ASSERT_TRUE(timers.modifyEntry());
  EXPECT_EQ(TimerDialogModel::RowText(timers.table().rows[1].entry), gbk(u8"changed 在9单位时间执行"));
  // Modifying replaces unit and command but keeps the row's tick as it was.
  EXPECT_FALSE(timers.table().rows[1].ticked);
  // No cycle is started here. Activating row 0 queues its command at once, runNow sends what the
  // form holds, and an empty form adds nothing.
  timers.activate(0);
  timers.setFormCommand("");
  timers.runNow();
  timers.setFormCommand("now");
  timers.runNow();
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"first", "now"}));
  timers.select(0);
  ASSERT_TRUE(timers.deleteEntry());
  // Deleting drops the selection, so the row that moves up is not selected by accident.
  EXPECT_FALSE(timers.selection().has_value());
  ASSERT_EQ(timers.table().rows.size(), 1u);
  timers.clearEntries();
  EXPECT_TRUE(timers.table().rows.empty());
}

TEST_F(TimerTest, FileRoundTripFromAFixture) {
  std::filesystem::path file = dir.path() / "a.tm";
  const std::string fixture = tmHeader(800, 30, 2) + tmEntry(0, "hp") + tmEntry(5, gbk(u8"喝水"));
  writeAll(file, fixture);
  ASSERT_EQ(timers.LoadTimerFile(file), FileResult::Ok);
  EXPECT_EQ(timers.table().unitLengthMs, 800);
  EXPECT_EQ(timers.table().cycleLength, 30);
  ASSERT_EQ(timers.table().rows.size(), 2u);
  EXPECT_EQ(timers.table().rows[1].entry.unit, 5);
  EXPECT_EQ(timers.table().rows[1].entry.command(), gbk(u8"喝水"));
  // Unticked before saving to show that the tick is not stored: the saved bytes still equal the
  // fixture.
  timers.setTicked(0, false);
  std::filesystem::path out = dir.path() / "b.tm";
  ASSERT_EQ(timers.SaveTimerFile(out), FileResult::Ok);
  EXPECT_EQ(readAll(out), fixture);
  ASSERT_EQ(timers.LoadTimerFile(out), FileResult::Ok);
  EXPECT_TRUE(timers.table().rows[0].ticked) << "loaded entries are all ticked";
}

TEST_F(TimerTest, EmptyTableSavesTheHeaderOnly) {
  std::filesystem::path file = dir.path() / "e.tm";
  timers.setCycleLength(7);
  timers.setUnitLength(250);
  ASSERT_EQ(timers.SaveTimerFile(file), FileResult::Ok);
  EXPECT_EQ(readAll(file), tmHeader(250, 7, 0));
  // A second model starts from the defaults, 50 and 1000, so the 7 and 250 read below can only
  // come from the file.
  TimerDialogModel other(clock, frame, ui);
  ASSERT_EQ(other.LoadTimerFile(file), FileResult::Ok);
  EXPECT_TRUE(other.table().rows.empty());
  EXPECT_EQ(other.table().cycleLength, 7);
  EXPECT_EQ(other.table().unitLengthMs, 250);
}

TEST_F(TimerTest, MalformedFiles) {
  std::filesystem::path file = dir.path() / "m.tm";
  // More entries counted than present, the last one partial, and a command without its NUL.
  writeAll(file, tmHeader(1000, 50, 9) + tmEntry(1, "a") + tmEntry(2, std::string(128, 'c')) + "\x01\x00");
  // The header counts nine entries, but loading stops after the two whole ones and still reports
  // Ok.
  ASSERT_EQ(timers.LoadTimerFile(file), FileResult::Ok);
  ASSERT_EQ(timers.table().rows.size(), 2u);
  // The last of the 128 bytes is given up for the NUL, which leaves 127.
  EXPECT_EQ(timers.table().rows[1].entry.command(), std::string(127, 'c'));
  // A negative count loads nothing.
  writeAll(file, tmHeader(1000, 50, -3) + tmEntry(1, "a"));
  ASSERT_EQ(timers.LoadTimerFile(file), FileResult::Ok);
  EXPECT_TRUE(timers.table().rows.empty());

  for (std::string bytes : {tmHeader(1000, 50, 1, "!TM!") + tmEntry(1, "a"), std::string("!Tm!"), std::string()}) {
    // Each round needs a new row because the failed load before it emptied the table.
    add(0, "keep");
    ui.calls.clear();
    writeAll(file, bytes);
    EXPECT_EQ(timers.LoadTimerFile(file), FileResult::BadFormat);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"文件不对!!!")}));
    EXPECT_TRUE(timers.table().rows.empty()) << "the table is emptied first";
  }
  add(0, "keep");
  ui.calls.clear();
  // A missing file empties the table as well, but unlike a bad format it is reported by the result
  // alone, with no message.
  EXPECT_EQ(timers.LoadTimerFile(dir.path() / "missing.tm"), FileResult::CannotOpen);
  EXPECT_TRUE(timers.table().rows.empty());
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(TimerTest, FileValuesTheFormRefusesDoNotStartTheCycle) {
  std::filesystem::path file = dir.path() / "z.tm";
  writeAll(file, tmHeader(1000, 0, 1) + tmEntry(0, "a"));
  // Loading takes a cycle of 0 that setCycleLength would refuse, so StartTimers has to check
  // again: the tick divides by the cycle length.
  ASSERT_EQ(timers.LoadTimerFile(file), FileResult::Ok);
  EXPECT_FALSE(timers.StartTimers());
  EXPECT_EQ(ui.messages().size(), 1u);
  writeAll(file, tmHeader(0, 5, 1) + tmEntry(0, "a"));
  ASSERT_EQ(timers.LoadTimerFile(file), FileResult::Ok);
  // The same check covers a unit length of 0; each refused start adds one message.
  EXPECT_FALSE(timers.StartTimers());
  EXPECT_FALSE(timers.running());
  EXPECT_EQ(ui.messages().size(), 2u);
}

}  // namespace
}  // namespace velko
