// The ".trg" format against fixtures laid out byte by byte from the
// documented offsets, and the malformed files a reader meets.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "automation/file_outcome_message.h"
#include "automation/trigger_file.h"
#include "automation/trigger_table.h"
#include "common/text_codec.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Little-endian, written over bytes that already exist: 0x100 becomes 00 01 00 00.
void putU32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Overwrites in place without adding a NUL; the zero fill of the buffer supplies it. A text wider
// than its field runs on into the next one.
void putText(std::string& b, std::size_t at, std::string_view text) { b.replace(at, text.size(), text); }

// The flags are full 32-bit numbers, not bools, so a fixture can hold values other than 0 and 1.
struct Fixture {
  std::uint32_t lineStart, sideWindow, location, colour, enabled;
  std::string cls, name, command, text;
};

// Five flags fill bytes 0 to 19, then come class (21 bytes at 20), name (21 at 41), command (256
// at 62) and text (256 at 318). The text ends at 574, and two padding bytes make 576.
std::string recordBytes(const Fixture& f) {
  std::string b(576, '\0');
  putU32(b, 0, f.lineStart);
  putU32(b, 4, f.sideWindow);
  putU32(b, 8, f.location);
  putU32(b, 12, f.colour);
  putU32(b, 16, f.enabled);
  putText(b, 20, f.cls);
  putText(b, 41, f.name);
  putText(b, 62, f.command);
  putText(b, 318, f.text);
  return b;
}

// A 40-byte header. The four count characters have no NUL of their own and run straight into the
// 28-byte signature, which ends at byte 32; the rest is zero.
std::string header(std::string_view count) {
  std::string h(40, '\0');
  putText(h, 0, count);
  putText(h, 4, "Sarvo Trigger Data File v1.0");
  return h;
}

// Binary mode, since the comparisons below are byte for byte.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream lives only for this statement, so the file is closed before it is loaded. An existing
// file is replaced.
void writeAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class TriggerFileTest : public ::testing::Test {
 protected:
  // Between them the records turn on each of the five flags and leave class, name and command
  // empty at least once, so a swapped offset shows up.
  std::vector<Fixture> three() {
    return {{1, 0, 0, 0, 1, gbk(u8"战斗"), gbk(u8"逃跑"), "flee", gbk(u8"你受伤了")},
            {0, 1, 0, 1, 0, "", "chat", "say hi", "*tells you*"},
            {0, 0, 1, 0, 1, "map", "", "", "room"}};
  }
  // 40 + 3 * 576 = 1768 bytes.
  std::string threeFile() {
    std::string f = header("0003");
    for (const Fixture& x : three()) f += recordBytes(x);
    return f;
  }
  void addOne(const char* text) {
    TriggerRecord r;
    r.setText(text);
    table.Add(r);
  }

  test::TempDir dir;
  test::RecordingUserInterface ui;
  TriggerTable table;
  std::filesystem::path file = dir.path() / "a.trg";
};

TEST_F(TriggerFileTest, LoadsRecordsInFileOrderAndSavesTheSameBytes) {
  writeAll(file, threeFile());
  ASSERT_EQ(LoadTriggerFile(table, ui, file), FileResult::Ok);
  ASSERT_EQ(table.size(), 3u);
  const TriggerRecord& a = table.at(0);
  EXPECT_TRUE(a.lineStart && a.enabled && !a.sideWindow && !a.location && !a.colour);
  EXPECT_EQ(a.className(), gbk(u8"战斗"));
  EXPECT_EQ(a.name(), gbk(u8"逃跑"));
  EXPECT_EQ(a.command(), "flee");
  EXPECT_EQ(a.text(), gbk(u8"你受伤了"));
  EXPECT_TRUE(table.at(1).sideWindow && table.at(1).colour && !table.at(1).enabled);
  EXPECT_EQ(table.at(1).text(), "*tells you*");
  EXPECT_TRUE(table.at(2).location);
  EXPECT_EQ(table.at(2).command(), "");

  std::filesystem::path out = dir.path() / "b.trg";
  ASSERT_EQ(SaveTriggerFile(table, ui, out), FileResult::Ok);
  // Holds because the fixtures use only 0 and 1 as flags and zeros after each NUL; other input is
  // normalised on saving.
  EXPECT_EQ(readAll(out), threeFile());
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(TriggerFileTest, AnyNonzeroFlagReadsAsOnAndIsWrittenAsOne) {
  // 0x100 has a zero low byte, so reading just the first byte of a flag would take it as off.
  Fixture f{7, 0x100, 0, 0xFFFFFFFF, 2, "c", "n", "x", "t"};
  writeAll(file, header("0001") + recordBytes(f));
  ASSERT_EQ(LoadTriggerFile(table, ui, file), FileResult::Ok);
  const TriggerRecord& r = table.at(0);
  EXPECT_TRUE(r.lineStart && r.sideWindow && r.colour && r.enabled);
  EXPECT_FALSE(r.location);
  ASSERT_EQ(SaveTriggerFile(table, ui, file), FileResult::Ok);
  EXPECT_EQ(readAll(file), header("0001") + recordBytes({1, 1, 0, 1, 1, "c", "n", "x", "t"}));
}

TEST_F(TriggerFileTest, BytesAfterAFieldsNulAndThePaddingAreIgnored) {
  std::string rec = recordBytes({0, 0, 0, 0, 1, "c", "n", "x", "t"});
  // "c" is at 20 and its NUL at 21, so the junk starts at 22, still inside the class field.
  // Likewise "t" is at 318 and its NUL at 319.
  putText(rec, 22, "junk");   // after the class's NUL
  putText(rec, 320, "more");  // after the text's NUL
  // 574 is the first padding byte, just past the text field.
  rec[574] = '\x55';
  writeAll(file, header("0001") + rec);
  ASSERT_EQ(LoadTriggerFile(table, ui, file), FileResult::Ok);
  EXPECT_EQ(table.at(0).className(), "c");
  EXPECT_EQ(table.at(0).text(), "t");
  ASSERT_EQ(SaveTriggerFile(table, ui, file), FileResult::Ok);
  // What lay behind the NULs and in the padding is not carried through the table: the saved record
  // has zeros there.
  EXPECT_EQ(readAll(file), header("0001") + recordBytes({0, 0, 0, 0, 1, "c", "n", "x", "t"}));
}

TEST_F(TriggerFileTest, FieldsWithoutTheirNulStayInsideTheirWidth) {
  std::string rec(576, '\0');
  // Class: 21 bytes, no NUL: ten characters and a lead byte of an eleventh.
  std::string cls;
  for (int i = 0; i < 10; ++i) cls += gbk(u8"战");
  cls += '\xD5';
  putText(rec, 20, cls);
  putText(rec, 41, std::string(21, 'n'));
  putText(rec, 62, std::string(256, 'c'));
  putText(rec, 318, std::string(256, 't'));
  writeAll(file, header("0001") + rec);
  ASSERT_EQ(LoadTriggerFile(table, ui, file), FileResult::Ok);
  const TriggerRecord& r = table.at(0);
  // One of the 21 bytes is reserved for the NUL, so 20 remain: ten whole characters, with the lone
  // lead byte gone. Reading on to the next NUL instead would pull in the name.
  EXPECT_EQ(r.className(), cls.substr(0, 20));
  EXPECT_EQ(r.name(), std::string(20, 'n'));
  // The same rule on the wide fields: 256 bytes without a NUL give 255.
  EXPECT_EQ(r.command(), std::string(255, 'c'));
  EXPECT_EQ(r.text(), std::string(255, 't'));
}

TEST_F(TriggerFileTest, CountLargerThanTheRecordsLoadsWhatIsThere) {
  std::string f = header("0005");
  for (const Fixture& x : three()) f += recordBytes(x);
  f += std::string(100, 'x');  // a partial record is not a record
  writeAll(file, f);
  ASSERT_EQ(LoadTriggerFile(table, ui, file), FileResult::Ok);
  // The count is an upper limit. Five are announced, but three whole records and 100 stray bytes
  // are present, so three are loaded and the result is Ok.
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at(2).text(), "room");
}

TEST_F(TriggerFileTest, CountFieldReadsItsLeadingDigits) {
  struct Case {
    const char* count;
    std::size_t loaded;
  } cases[] = {{"0002", 2}, {"2abc", 2}, {"12ab", 3}, {"abcd", 0}, {"+003", 0}, {"    ", 0}};
  for (const Case& c : cases) {
    // A row that must be gone after each load: even a count of 0 is a successful load that
    // replaces the table.
    addOne("keep");
    std::string f = header(c.count);
    for (const Fixture& x : three()) f += recordBytes(x);
    writeAll(file, f);
    ASSERT_EQ(LoadTriggerFile(table, ui, file), FileResult::Ok) << c.count;
    EXPECT_EQ(table.size(), c.loaded) << c.count;
  }
}

TEST_F(TriggerFileTest, FilesThatAreNotTriggerFilesChangeNothingAndShowNothing) {
  std::string wrongMagic = header("0001");
  putText(wrongMagic, 4, "Sarvo Trigger Data File v1.1");
  std::string nulInCount = header("0001");
  // A NUL inside the count is refused, unlike odd characters such as "abcd", which merely read as
  // 0.
  nulInCount[2] = '\0';
  // The signature is right but an 'x' follows it at byte 32 where a NUL belongs. The count "xxxx"
  // is not the cause, since a count without digits still loads.
  std::string noNul(40, 'x');
  putText(noNul, 4, "Sarvo Trigger Data File v1.0");
  const std::string record = recordBytes(three()[0]);
  // The second case is a header one byte short of its 40.
  const std::string cases[] = {"", header("0001").substr(0, 39), wrongMagic + record, nulInCount + record,
                               noNul + record, std::string(600, '\0')};
  addOne("keep");
  for (const std::string& bytes : cases) {
    writeAll(file, bytes);
    EXPECT_EQ(LoadTriggerFile(table, ui, file), FileResult::BadFormat);
    // The table is left alone because the header is checked before any row is replaced.
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at(0).text(), "keep");
  }
  EXPECT_EQ(LoadTriggerFile(table, ui, dir.path() / "missing.trg"), FileResult::CannotOpen);
  // A directory in place of a file is reported as one that cannot be opened.
  EXPECT_EQ(LoadTriggerFile(table, ui, dir.path()), FileResult::CannotOpen);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(TriggerFileTest, EmptyTableSavesAnEmptyFileThatLoadsAsNothing) {
  writeAll(file, threeFile());
  ASSERT_EQ(SaveTriggerFile(table, ui, file), FileResult::Ok);
  // Not even a header is written, so the old three records are cut to nothing. Loading the result
  // is BadFormat, which keeps the current rows.
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  addOne("keep");
  EXPECT_EQ(LoadTriggerFile(table, ui, file), FileResult::BadFormat);
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(TriggerFileTest, MoreThan9999TriggersAreRefusedAndTheFileKept) {
  writeAll(file, threeFile());
  // The count field has four digits, so 9999 is the most it can state.
  for (int i = 0; i < 10000; ++i) addOne("x");
  EXPECT_EQ(ShowFileOutcome(ui, SaveTriggerFile(table, ui, file)), FileResult::TooMany);
  ASSERT_EQ(ui.messages().size(), 1u);
  // The size is checked before the file is opened for writing, so a refused save does not destroy
  // the old file.
  EXPECT_EQ(readAll(file), threeFile());
  // One row fewer makes 9999, the largest table that saves.
  table.Remove(0);
  ASSERT_EQ(SaveTriggerFile(table, ui, file), FileResult::Ok);
  EXPECT_EQ(readAll(file).substr(0, 4), "9999");
  ASSERT_EQ(LoadTriggerFile(table, ui, file), FileResult::Ok);
  EXPECT_EQ(table.size(), 9999u);
}

TEST_F(TriggerFileTest, FileDialogAsksWhenNoPathIsGiven) {
  addOne("x");
  // An empty path opens the file dialog. No answer is queued for it here, so the save is
  // cancelled.
  EXPECT_EQ(SaveTriggerFile(table, ui, {}), FileResult::Cancelled);
  // The dialog itself adds ".trg" (and so asks before replacing chosen.trg);
  // the path it gives back is written as it is.
  ui.fileAnswers.push_back((dir.path() / "chosen.trg").string());
  ASSERT_EQ(SaveTriggerFile(table, ui, {}), FileResult::Ok);
  ASSERT_EQ(ui.calls.back().kind, "save");
  EXPECT_EQ(ui.calls.back().text, "trg");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "chosen.trg"));
  ui.fileAnswers.push_back((dir.path() / "chosen.trg").string());
  // Emptied first so that the one row found below must come from the file.
  table.Clear();
  ASSERT_EQ(LoadTriggerFile(table, ui, {}), FileResult::Ok);
  EXPECT_EQ(table.size(), 1u);
  // Missing parent directories are not created; the save fails instead.
  EXPECT_EQ(SaveTriggerFile(table, ui, dir.path() / "no" / "such" / "dir.trg"), FileResult::CannotWrite);
}

}  // namespace
}  // namespace velko
