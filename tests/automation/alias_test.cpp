// The alias table, its ".cmd" files, the add/modify/delete dialog with its
// countdown, and the bar's checks.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "automation/alias_bar_model.h"
#include "automation/alias_dialog_model.h"
#include "automation/alias_file.h"
#include "automation/alias_table.h"
#include "automation/automation_fakes.h"
#include "automation/file_outcome_message.h"
#include "common/text_codec.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Written out byte by byte, so the mark is checked against a fixed value and not against the
// program's own conversion. The "#" after the last escape also ends it, since it is not a hex
// digit.
const std::string kMarkLine = "!@#//\xBB\xFA\xC6\xF7\xC8\xCB\xC3\xFC\xC1\xEE\xBC\xAF\xCE\xC4\xBC\xFE#@!WRITE_BY_BRENMAR";

// Binary mode keeps "\r\n" as two bytes on every platform, which the exact comparisons of saved
// files depend on. A file that cannot be opened reads as an empty string.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the next load. Earlier contents are replaced.
void writeAll(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Holds one alias table with its recording user interface and a scratch file. The order of the
// members matters: the table is built from ui and the file path from dir, so ui and dir must be
// declared first.
class AliasTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::RecordingUserInterface ui;
  test::RecordingFrame frame;
  AliasTable table{ui};
  std::filesystem::path file = dir.path() / "a.cmd";

  // A load as the alias menu does it: read, then show what the reading found.
  FileResult loadShown(const std::filesystem::path& path) { return ShowFileOutcome(ui, LoadAliasFile(table, ui, path)); }
};

TEST_F(AliasTest, MarkLineIsTheGbkOfTheFilesFirstLine) { EXPECT_EQ(AliasFileMark(), kMarkLine); }

// Each case puts a single line after the mark. A line can end in three ways: it becomes an alias,
// it is passed over silently, or it is reported. "a_~!" shows that four bytes are too short even
// with a separator, while "a_~!b" with five is enough.
TEST_F(AliasTest, LoadingLinesTableOfCases) {
  struct Case {
    const char* label;
    std::string line;
    bool added;
    std::string name, command;
    bool message;
  } cases[] = {
      {"five bytes", "a_~!b", true, "a", "b", false},
      {"empty name", "_~!ab", true, "", "ab", false},
      {"empty command", "ab_~!", true, "ab", "", false},
      {"four bytes ignored", "a_~!", false, "", "", false},
      {"four slashes skipped", "////x_~!y", false, "", "", false},
      {"two slashes are a name", "//note_~!x", true, "//note", "x", false},
      {"no separator reported", "hello world", false, "", "", true},
      {"first separator splits", "a_~!b_~!c", true, "a", "b_~!c", false},
      {"GBK text", gbk(u8"吃烤鸭_~!eat kaoyao"), true, gbk(u8"吃烤鸭"), "eat kaoyao", false},
  };
  for (const Case& c : cases) {
    // Only the recorded calls need clearing between cases; each successful load replaces the rows
    // of the one before.
    ui.calls.clear();
    writeAll(file, kMarkLine + "\r\n" + c.line + "\r\n");
    ASSERT_EQ(loadShown(file), FileResult::Ok) << c.label;
    ASSERT_EQ(table.size(), c.added ? 1u : 0u) << c.label;
    if (c.added) {
      EXPECT_EQ(*table.entry(0), (AliasEntry{c.name, c.command})) << c.label;
    }
    EXPECT_EQ(ui.messages().size(), c.message ? 1u : 0u) << c.label;
  }
}

// A line without the separator costs only itself: the aliases before and after it are both loaded,
// and the result is still Ok.
TEST_F(AliasTest, BadLineIsReportedWithTheExampleAndReadingGoesOn) {
  writeAll(file, kMarkLine + "\r\nfirst_~!1\r\nbroken line\r\nsecond_~!2\r\n");
  ASSERT_EQ(loadShown(file), FileResult::Ok);
  EXPECT_EQ(table.size(), 2u);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0], "broken line" + gbk(u8"\r\n命令格式不对应该为：\r\n  命令名_~!序列  \r\n例如:吃烤鸭_~!eat kaoyao"));
}

TEST_F(AliasTest, LineEndsCrLfCrCrLfAndLfReadAlike) {
  // The last alias has no line end at all, so each round also checks that an unfinished final line
  // is read. A stray "\r" left on the first alias would show up in the command "north".
  for (const char* eol : {"\r\n", "\r\r\n", "\n"}) {
    writeAll(file, kMarkLine + eol + "n_~!north" + eol + "s_~!south");
    ASSERT_EQ(LoadAliasFile(table, ui, file), FileResult::Ok);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.entry(0)->command, "north");
    EXPECT_EQ(table.entry(1)->command, "south");
  }
}

TEST_F(AliasTest, FileWithoutTheMarkIsRefusedAndTheTableKept) {
  table.AddAliasEntry("keep_~!x");
  // Three refusals: an empty file, a mark that comes only on the second line, and binary bytes.
  // The last string is given its length because the zero byte would otherwise end it at once.
  for (std::string bytes : {std::string(), std::string("n_~!north\r\n" + kMarkLine + "\r\n"), std::string("\x00\x01", 2)}) {
    ui.calls.clear();
    writeAll(file, bytes);
    EXPECT_EQ(loadShown(file), FileResult::BadFormat);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"文件格式不对!!")}));
    // The alias added before the loop is still there, so a refused file is rejected before the
    // table is touched.
    EXPECT_EQ(table.size(), 1u);
  }
  // The mark may stand anywhere on the first line.
  writeAll(file, "xx" + kMarkLine + "yy\r\n");
  EXPECT_EQ(loadShown(file), FileResult::Ok);
  // An accepted file with no aliases empties the table, so "keep" is gone now.
  EXPECT_EQ(table.size(), 0u);
  ui.calls.clear();
  EXPECT_EQ(loadShown(dir.path() / "missing.cmd"), FileResult::CannotOpen);
  // A file that cannot be opened gives a result but no message, unlike one with a bad format.
  EXPECT_TRUE(ui.calls.empty());
}

// The reader only reports; what it found is shown once, by whoever asked.
TEST_F(AliasTest, ReaderReportsWhatTheCallerShowsOnce) {
  writeAll(file, kMarkLine + "\r\nbad one\r\nok_~!1\r\nbad two\r\n");
  const FileOutcome read = LoadAliasFile(table, ui, file);
  // Two bad lines were met, yet nothing has been shown; they travel in the outcome until
  // ShowFileOutcome turns each into a message.
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_EQ(read, FileResult::Ok);
  EXPECT_EQ(read.skippedLines, (std::vector<std::string>{"bad one", "bad two"}));
  EXPECT_EQ(table.size(), 1u);

  EXPECT_EQ(ShowFileOutcome(ui, read), FileResult::Ok);
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{AliasFormatMessage("bad one"), AliasFormatMessage("bad two")}));

  ui.calls.clear();
  writeAll(file, "no mark\r\n");
  const FileOutcome refused = LoadAliasFile(table, ui, file);
  EXPECT_EQ(refused, FileResult::BadFormat);
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_EQ(FileOutcomeMessages(refused), (std::vector<std::string>{gbk(u8"文件格式不对!!")}));
}

TEST_F(AliasTest, SavingWritesTheMarkAndOneLinePerAliasWithoutLineBreaks) {
  ASSERT_EQ(SaveAliasFile(table, ui, file), FileResult::Ok);
  // An empty table still writes the mark, without which the file could not be loaded again.
  EXPECT_EQ(readAll(file), kMarkLine + "\r\n");
  table.AddAlias("a_~!b", "c");             // a name holding the separator is saved as typed
  table.AddAlias("walk", "n;w\r\ne;#3 s");  // typed with a line break
  ASSERT_EQ(SaveAliasFile(table, ui, file), FileResult::Ok);
  // The line break inside the command is removed and nothing put in its place, so "n;w", break,
  // "e;#3 s" becomes "n;we;#3 s" and the alias stays on one line.
  EXPECT_EQ(readAll(file), kMarkLine + "\r\na_~!b_~!c\r\nwalk_~!n;we;#3 s\r\n");
  ASSERT_EQ(LoadAliasFile(table, ui, file), FileResult::Ok);
  // Reading splits at the first separator, so the name "a_~!b" with command "c" comes back as name
  // "a" with command "b_~!c".
  EXPECT_EQ(*table.entry(0), (AliasEntry{"a", "b_~!c"}));
  EXPECT_EQ(*table.entry(1), (AliasEntry{"walk", "n;we;#3 s"}));
}

// The two lookups differ on purpose-built rows: LookupAlias("n") passes over "N" and gets
// "second", while FindAliasCommand("n") accepts "N", the earlier row, and gets "north".
TEST_F(AliasTest, LookupIsExactFindIsAsciiCaseInsensitiveFirstWins) {
  table.AddAliasEntry("N_~!north");
  table.AddAliasEntry("n_~!second");
  table.AddAliasEntry("Kill_~!kill rat");
  table.AddAliasEntry("\x81\x41_~!gbk");  // a character whose second byte is 'A'
  table.AddAliasEntry("\x81-x_~!half");  // a lone lead byte: '-' is never a second byte
  EXPECT_FALSE(table.LookupAlias("kill").has_value());
  EXPECT_EQ(table.LookupAlias("Kill"), "kill rat");
  EXPECT_EQ(table.LookupAlias("n"), "second");
  EXPECT_EQ(table.FindAliasCommand("n"), "north");
  EXPECT_EQ(table.FindAliasCommand("KILL"), "kill rat");
  EXPECT_FALSE(table.FindAliasCommand("Kil").has_value());
  EXPECT_EQ(table.FindAliasCommand("\x81\x41"), "gbk");
  // 0x61 is 'a' and 0x41 is 'A', but as the second byte of a GBK character they must not be
  // folded, or two different characters would match.
  EXPECT_FALSE(table.FindAliasCommand("\x81\x61").has_value());
  // After the lone lead byte, '-' stands by itself and the following letter is plain ASCII again,
  // so "X" finds "x".
  EXPECT_EQ(table.FindAliasCommand("\x81-X"), "half");
}

// The case-insensitive lookup keeps an index of the names: every kind of
// change must show in the very next lookup, with no row it names gone.
TEST_F(AliasTest, FindSeesEveryChangeAtOnce) {
  table.AddAlias("a", "one");
  table.AddAlias("b", "two");
  EXPECT_EQ(table.FindAliasCommand("B"), "two");
  table.AddAlias("c", "three");
  EXPECT_EQ(table.FindAliasCommand("C"), "three");
  // Row 0 changes from "a" to "d": the old name must vanish from the index and the new one appear.
  table.ModifyAlias(0, "d", "four");
  EXPECT_FALSE(table.FindAliasCommand("a").has_value());
  EXPECT_EQ(table.FindAliasCommand("D"), "four");
  // Removing row 0 moves "c" from row 2 to row 1, so an index that kept the old row numbers would
  // miss it or read past the end.
  table.RemoveAlias(0);
  EXPECT_FALSE(table.FindAliasCommand("d").has_value());
  EXPECT_EQ(table.FindAliasCommand("c"), "three");
  table.RemoveAlias(1);
  EXPECT_FALSE(table.FindAliasCommand("c").has_value());
  // Both names fold to the same key, and the earlier row must win here too, after the whole table
  // has been replaced.
  table.AssignLines({"e_~!five", "E_~!shadowed"});
  EXPECT_EQ(table.FindAliasCommand("e"), "five");
  EXPECT_FALSE(table.FindAliasCommand("b").has_value());
  table.Clear();
  EXPECT_FALSE(table.FindAliasCommand("e").has_value());
}

// A refused line adds no row and gives exactly one message through the table's own user interface.
TEST_F(AliasTest, AddAliasEntryRefusesALineWithoutTheSeparator) {
  EXPECT_FALSE(table.AddAliasEntry("nothing here"));
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(ui.messages().size(), 1u);
}

// RunAlias matches the name exactly, so "GO" is not found. "idle" is found but has an empty
// command, which also returns false and queues nothing.
TEST_F(AliasTest, RunAliasQueuesTheCommandString) {
  table.AddAliasEntry("go_~!n;e");
  table.AddAliasEntry("idle_~!");
  EXPECT_TRUE(RunAlias(table, frame, "go"));
  EXPECT_FALSE(RunAlias(table, frame, "GO"));
  EXPECT_FALSE(RunAlias(table, frame, "idle"));
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"n;e"}));
}

// One thread looks up while the other adds, changes and removes the same row 2000 times. The
// command's length varies from 1 to 50 bytes, so the string being read keeps changing its size.
TEST_F(AliasTest, WorkerLookupsWhileTheTableChanges) {
  std::atomic<bool> stop{false};
  std::atomic<int> found{0};
  std::thread worker([&] {
    while (!stop) {
      if (table.LookupAlias("a")) ++found;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    table.AddAliasEntry("a_~!x");
    table.ModifyAlias(0, "a", std::string(i % 50, 'y') + "z");
    table.RemoveAlias(0);
  }
  // The flag must be set before join(), or the worker would never leave its loop. The count of
  // hits is not checked, because it depends on how the threads happen to be scheduled.
  stop = true;
  worker.join();
  EXPECT_EQ(table.size(), 0u);
}

// Adds a dialog driven by a hand-moved clock, so the countdown can be tested without waiting. The
// clock is declared before the dialog that is built from it.
class AliasDialogTest : public AliasTest {
 protected:
  test::ManualScheduler clock;
  AliasDialogModel dialog{table, frame, ui, clock};
};

TEST_F(AliasDialogTest, AddModifyDeleteAndTheirButtons) {
  dialog.open(AliasDialogMode::Add);
  EXPECT_EQ(dialog.confirmText(), gbk(u8"加入"));
  dialog.name = "go";
  // The command is still empty, so nothing is added and the dialog stays open for the player to
  // complete it.
  EXPECT_FALSE(dialog.confirm());
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"别名和命令都不能为空")}));
  EXPECT_TRUE(dialog.isOpen());
  dialog.command = "n;e";
  EXPECT_TRUE(dialog.confirm());
  EXPECT_EQ(frame.focusRequests, 1);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.storedLines()[0], "go_~!n;e");

  // A second "go" makes the names ambiguous; Modify must change the row it was opened with, row 1,
  // and leave the first alone.
  table.AddAliasEntry("go_~!second");
  dialog.open(AliasDialogMode::Modify, 1);
  EXPECT_EQ(dialog.confirmText(), gbk(u8"修改"));
  EXPECT_EQ(dialog.command, "second");
  dialog.name = "back";
  dialog.command = "s;w";
  EXPECT_TRUE(dialog.confirm());
  EXPECT_EQ(table.storedLines(), (std::vector<std::string>{"go_~!n;e", "back_~!s;w"}));

  dialog.open(AliasDialogMode::Delete, 0);
  EXPECT_TRUE(dialog.readOnly());
  EXPECT_EQ(dialog.confirmText(), gbk(u8"删除"));
  EXPECT_TRUE(dialog.confirm());
  EXPECT_EQ(table.storedLines(), (std::vector<std::string>{"back_~!s;w"}));
}

// The check for empty fields that stops Add must not stop Delete, since loading a line such as
// "_~!ab" can create an alias with no name.
TEST_F(AliasDialogTest, AnAliasWithAnEmptyNameCanStillBeDeleted) {
  table.AddAliasEntry("_~!ab");
  dialog.open(AliasDialogMode::Delete, 0);
  EXPECT_TRUE(dialog.confirm());
  EXPECT_EQ(table.size(), 0u);
}

TEST_F(AliasDialogTest, ClosesItselfAfterSixtySecondsAppliesNothing) {
  std::vector<std::string> titles;
  bool expired = false;
  Connection titling = dialog.onTitleChanged().connect([&](const std::string& t) { titles.push_back(t); });
  Connection expiring = dialog.onExpired().connect([&] { expired = true; });
  dialog.open(AliasDialogMode::Add);
  dialog.name = "go";
  dialog.command = "n";
  // At 40 seconds the title is still unchanged. The first change comes at 41 seconds and shows the
  // 19 that remain of 60.
  clock.advance(40000);
  EXPECT_TRUE(titles.empty());
  clock.advance(1000);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles.back(), AliasDialogModel::Title() + gbk(u8": 19秒后关闭!"));
  // 41 + 18 = 59 seconds, so one second is left, written with two digits.
  clock.advance(18000);
  EXPECT_EQ(titles.back(), AliasDialogModel::Title() + gbk(u8": 01秒后关闭!"));
  EXPECT_FALSE(expired);
  clock.advance(1000);
  EXPECT_TRUE(expired);
  EXPECT_FALSE(dialog.isOpen());
  // One title for each second from 41 to 59 makes 19; the 60th second closes the dialog without
  // another title.
  EXPECT_EQ(titles.size(), 19u);
  EXPECT_EQ(table.size(), 0u);
  // Another minute brings no more titles, so the countdown has really stopped and was not merely
  // hidden.
  clock.advance(60000);
  EXPECT_EQ(titles.size(), 19u);
}

// Confirms halfway, at 30 seconds, then moves the clock to 90, well past the moment at which the
// dialog would have expired.
TEST_F(AliasDialogTest, ConfirmingStopsTheCountdown) {
  bool expired = false;
  Connection expiring = dialog.onExpired().connect([&] { expired = true; });
  dialog.open(AliasDialogMode::Add);
  dialog.name = "a";
  dialog.command = "b";
  clock.advance(30000);
  EXPECT_TRUE(dialog.confirm());
  clock.advance(60000);
  EXPECT_FALSE(expired);
}

TEST_F(AliasTest, BarChecksMenusAndVisibility) {
  test::MemorySettings settings;
  AliasBarModel bar(table, frame, ui, settings);
  table.AddAliasEntry("go_~!n;e");
  table.AddAliasEntry("none_~!");
  bar.runRow(0);
  bar.runRow(1);
  // Row 7 does not exist and row 1 has an empty command; both are ignored, so only row 0 reaches
  // the queue.
  bar.runRow(7);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"n;e"}));
  EXPECT_TRUE(bar.checkModify(0));
  EXPECT_FALSE(bar.checkModify(std::nullopt));
  EXPECT_FALSE(bar.checkDelete(std::nullopt));
  // The valid row 0 gave no message; the two entries come from the calls without a selection.
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"请选择要修改的命令!"), gbk(u8"请选择要删除的命令!")}));
  EXPECT_EQ(AliasBarModel::ModifyText("go"), gbk(u8"修改 go"));

  // With nothing stored the bar starts hidden. Of the stored values tried below, only "1" shows
  // it; "0" and unreadable text both hide it.
  EXPECT_FALSE(bar.shownAtStart());
  bar.setShown(true);
  EXPECT_EQ(settings.registry["ShowMacroWin"], "1");
  EXPECT_TRUE(bar.shownAtStart());
  settings.registry["ShowMacroWin"] = "0";
  EXPECT_FALSE(bar.shownAtStart());
  settings.registry["ShowMacroWin"] = "junk";
  EXPECT_FALSE(bar.shownAtStart());
  bar.clear();
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
}  // namespace velko
