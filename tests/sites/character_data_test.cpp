/*
 * Checks how CharacterData keeps login records on disk and loads or saves the alias, trigger and
 * timer files that go with a character. A startup file in the root folder names the last user;
 * that user's own file under data, named after the site title, then replaces the startup record.
 * Loads of the three companion files are spread over pauses on the manual clock, while saves run
 * at once. Expected files are built byte by byte here, independently of the code under test, so a
 * change of layout shows up as a mismatch.
 */
#include "sites/character_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "common/text_codec.h"
#include "sites/password_codec.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "sites/recording_frame.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Twenty characters in a 22-byte field, so two zero bytes follow it. The same text also opens a
// character file's header.
const char* kTag = "Sarvo data file v1.0";

// A login record laid out from the documented offsets: port at 0 (4 bytes,
// little-endian), tag at 4 (22), host at 26 (80), user at 106 (20), stored
// password at 126 (20); 146 bytes in all.
std::string recordBytes(std::uint32_t port, const std::string& tag, const std::string& host, const std::string& user,
                        const std::string& stored) {
  // Starting from zeros gives every short field its padding. The copies below don't check widths,
  // so callers must pass text that fits its field.
  std::string b(146, '\0');
  // Lowest byte first: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((port >> (8 * i)) & 0xFF);
  std::memcpy(&b[4], tag.data(), tag.size());
  std::memcpy(&b[26], host.data(), host.size());
  std::memcpy(&b[106], user.data(), user.size());
  std::memcpy(&b[126], stored.data(), stored.size());
  return b;
}

// A character data file: a 120-byte header text, then the record; 266 bytes.
std::string characterBytes(const std::string& header, const std::string& record) {
  // Everything in the record moves up by 120 here, so the user name, at 106 in the startup file,
  // sits at 226.
  std::string b(120, '\0');
  std::memcpy(&b[0], header.data(), header.size());
  return b + record;
}

void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
  // before a test reads them back. An existing file is replaced.
  std::ofstream(p, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty string, so a size check also proves that the file
// exists.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string field(const std::string& bytes, std::size_t offset, std::size_t width) {
  std::string f = bytes.substr(offset, width);
  // Cuts at the first zero byte; if the field is full and has none, find returns npos and the
  // whole width is kept.
  return f.substr(0, f.find('\0'));
}

class CharacterDataTest : public ::testing::Test {
 protected:
  CharacterDataTest() {
    site.title = "Ulmaren";
    seams.loadAliases = [this](const fs::path& p) { return record("load", p); };
    seams.loadTriggers = [this](const fs::path& p) { return record("load", p); };
    seams.loadTimers = [this](const fs::path& p) { return record("load", p); };
    seams.saveAliases = [this](const fs::path& p) { return record("save", p); };
    seams.saveTriggers = [this](const fs::path& p) { return record("save", p); };
    seams.saveTimers = [this](const fs::path& p) { return record("save", p); };
  }

  // Paths are logged relative to the temporary folder, so expected entries such as "load
  // Sarvo.Cmd" hold wherever that folder lies. Returning true reports each load or save as
  // successful.
  bool record(const char* what, const fs::path& p) {
    fileOps.push_back(std::string(what) + " " + fs::relative(p, dir.path()).string());
    return true;
  }

  // Calling this again over the same folder acts as a new program start: the files and site carry
  // over, while the object's own state does not.
  CharacterData make(std::string key = kDefaultPasswordKey) {
    return CharacterData(dir.path(), site, ui, frame, clock, std::move(key), seams);
  }

  fs::path startup() const { return dir.path() / "Sarvo.DAT"; }

  test::TempDir dir;
  SiteRecord site;
  test::RecordingUserInterface ui;
  test::RecordingFrame frame;
  test::ManualScheduler clock;
  CharacterFileSeams seams;
  std::vector<std::string> fileOps;
};

TEST_F(CharacterDataTest, FirstRunLoadsNothingAndSaysNothing) {
  CharacterData data = make();
  data.LoadStartupData();
  clock.advance(10000);
  EXPECT_EQ(data.current().port, 0u);
  EXPECT_TRUE(data.current().host.empty());
  EXPECT_TRUE(data.current().user.empty());
  EXPECT_TRUE(data.current().storedPassword.empty());
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_TRUE(fileOps.empty());
}

TEST_F(CharacterDataTest, AStartupFileOfAnotherKindGivesTheDefaults) {
  // One record has the right length but the wrong tag, the other the right tag but 145 of its 146
  // bytes. Both must be rejected as a whole, without using the port or host they contain.
  const std::string cases[] = {
      recordBytes(4000, "Other data file v1.0", "mud.example", "alice", "xx"),
      recordBytes(4000, kTag, "mud.example", "alice", "xx").substr(0, 145),  // one byte short
  };
  for (const std::string& bytes : cases) {
    writeFile(startup(), bytes);
    ui.calls.clear();
    CharacterData data = make();
    data.LoadStartupData();
    clock.advance(10000);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"Sarvo.DAT 这个文件类型不对!!!")});
    EXPECT_EQ(data.current().port, 6716u);
    EXPECT_EQ(data.current().host.str(), "127.0.0.1");
    EXPECT_TRUE(data.current().user.empty());
    EXPECT_TRUE(data.current().storedPassword.empty());
    EXPECT_TRUE(fileOps.empty());
  }
}

// A two-letter user gets the shared files in the root folder instead of a folder under data. The
// first load comes at 200 and the other two have run by 400.
TEST_F(CharacterDataTest, AShortUserNameLoadsTheDefaultFilesAfterTheirPauses) {
  writeFile(startup(), recordBytes(6716, kTag, "127.0.0.1", "ab", ""));
  CharacterData data = make();
  data.LoadStartupData();
  EXPECT_EQ(data.current().user.str(), "ab");
  clock.advance(199);
  EXPECT_TRUE(fileOps.empty());
  clock.advance(1);
  EXPECT_EQ(fileOps, std::vector<std::string>{"load Sarvo.Cmd"});
  clock.advance(200);
  EXPECT_EQ(fileOps, (std::vector<std::string>{"load Sarvo.Cmd", "load Sarvo.Trg", "load Sarvo.Tm"}));
}

// The two records differ in port, host and password, so each check shows which one won. The
// startup record is needed just to find alice's file.
TEST_F(CharacterDataTest, TheLastCharactersFileReplacesTheStartupRecord) {
  writeFile(startup(), recordBytes(6716, kTag, "127.0.0.1", "alice", ""));
  writeFile(dir.path() / "data/alice/Ulmaren.dat",
            characterBytes(kTag, recordBytes(4000, kTag, "mud.example", "alice", "(10_379_")));
  CharacterData data = make();
  data.LoadStartupData();
  EXPECT_EQ(data.current().port, 4000u);
  EXPECT_EQ(data.current().host.str(), "mud.example");
  EXPECT_EQ(data.header(), kTag);
  EXPECT_EQ(data.storedLogin().password, "secret");
  clock.advance(400);
  EXPECT_EQ(fileOps, (std::vector<std::string>{"load data/alice/Ulmaren.cmd", "load data/alice/Ulmaren.trg",
                                               "load data/alice/Ulmaren.tm"}));
}

// The character file's record holds the one-letter user x, and the load turns it into dat.
TEST_F(CharacterDataTest, ACharacterFileWithoutANameBecomesDat) {
  writeFile(startup(), recordBytes(6716, kTag, "127.0.0.1", "alice", ""));
  writeFile(dir.path() / "data/alice/Ulmaren.dat", characterBytes(kTag, recordBytes(4000, kTag, "h", "x", "")));
  CharacterData data = make();
  data.LoadStartupData();
  EXPECT_EQ(data.current().user.str(), "dat");
}

TEST_F(CharacterDataTest, AnEmptySiteTitleBecomesGameAndStaysSo) {
  site.title = "";
  writeFile(startup(), recordBytes(6716, kTag, "127.0.0.1", "alice", ""));
  writeFile(dir.path() / "data/alice/game.dat", characterBytes(kTag, recordBytes(1, kTag, "h", "alice", "")));
  CharacterData data = make();
  data.LoadStartupData();
  // The replacement title is written back into the shared site, so later saves use the same file
  // name. Port 1 below proves that game.dat was the file read.
  EXPECT_EQ(site.title.str(), "game");
  EXPECT_EQ(data.current().port, 1u);
}

TEST_F(CharacterDataTest, ACharacterFileOfAnotherVersionIsNotUsed) {
  // The first case spoils just the outer header, while the record inside is valid; the second is
  // one byte short of 266. In both, the startup record stays in use, which port 6716 shows, and no
  // companion file is loaded.
  const std::string cases[] = {
      characterBytes("Sarvo data file v2.0", recordBytes(1, kTag, "h", "alice", "")),
      characterBytes(kTag, recordBytes(1, kTag, "h", "alice", "")).substr(0, 265),
  };
  for (const std::string& bytes : cases) {
    writeFile(startup(), recordBytes(6716, kTag, "127.0.0.1", "alice", ""));
    writeFile(dir.path() / "data/alice/Ulmaren.dat", bytes);
    ui.calls.clear();
    CharacterData data = make();
    data.LoadStartupData();
    clock.advance(1000);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{gbk(u8"数据文件的版本不对!")});
    EXPECT_EQ(data.current().port, 6716u);
    EXPECT_TRUE(fileOps.empty());
  }
}

// The reader only reports what it found; the load that asked shows it once.
TEST_F(CharacterDataTest, ReadingACharacterFileShowsNothingItself) {
  const fs::path file = dir.path() / "data/alice/Ulmaren.dat";
  CharacterData data = make();
  struct Case {
    std::string bytes;  // empty: no file
    DataFileResult result;
  } cases[] = {
      {characterBytes(kTag, recordBytes(1, kTag, "h", "alice", "")), DataFileResult::Ok},
      {characterBytes("Sarvo data file v2.0", recordBytes(1, kTag, "h", "alice", "")), DataFileResult::WrongVersion},
      {"", DataFileResult::Absent},
  };
  for (const Case& c : cases) {
    // Removing a file that isn't there is not an error, which matters on the first pass, before
    // anything has been written.
    fs::remove(file);
    if (!c.bytes.empty()) writeFile(file, c.bytes);
    EXPECT_EQ(data.LoadCharacterFile(file), c.result);
    EXPECT_TRUE(ui.calls.empty());
  }
  EXPECT_EQ(DataFileMessage(DataFileResult::WrongVersion), gbk(u8"数据文件的版本不对!"));
  EXPECT_EQ(DataFileMessage(DataFileResult::Absent), "");
}

// The folder is made during the load, so a later save has a place to write. The startup record
// remains current.
TEST_F(CharacterDataTest, AMissingCharacterFileGetsItsFolderAndNothingElse) {
  writeFile(startup(), recordBytes(6716, kTag, "127.0.0.1", "alice", ""));
  CharacterData data = make();
  data.LoadStartupData();
  clock.advance(1000);
  EXPECT_TRUE(fs::is_directory(dir.path() / "data/alice"));
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_TRUE(fileOps.empty());
  EXPECT_EQ(data.current().host.str(), "127.0.0.1");
}

TEST_F(CharacterDataTest, SavingWritesBothFormatsByteForByte) {
  site.savePassword = 1;
  // The site's character set lives in the site list only: a UTF-8 site's
  // records are the same bytes.
  site.encoding = SiteEncoding::Utf8;
  CharacterData data = make();
  // The port has four different bytes, so a wrong byte order can't go unnoticed.
  data.RememberLogin("mud.example", 0x01020304, "alice", "secret");
  ASSERT_TRUE(data.SaveStartupData());

  std::string dat = readFile(startup());
  ASSERT_EQ(dat.size(), 146u);
  EXPECT_EQ(dat, recordBytes(0x01020304, kTag, "mud.example", "alice", "(10_379_"));
  EXPECT_EQ(dat.substr(0, 4), std::string("\x04\x03\x02\x01", 4));

  std::string chr = readFile(dir.path() / "data/alice/Ulmaren.dat");
  ASSERT_EQ(chr.size(), 266u);
  // The character file is the header followed by exactly the bytes of the startup file, so both
  // formats share one record layout.
  EXPECT_EQ(chr, characterBytes(kTag, dat));
  EXPECT_EQ(fileOps, (std::vector<std::string>{"save data/alice/Ulmaren.cmd", "save data/alice/Ulmaren.trg",
                                               "save data/alice/Ulmaren.tm"}));
}

// The two files differ here: the startup record keeps the empty name, while the character file
// goes to the dat folder and has dat as its user.
TEST_F(CharacterDataTest, AnEmptyUserNameIsSavedBelowDat) {
  CharacterData data = make();
  ASSERT_TRUE(data.SaveStartupData());
  EXPECT_EQ(field(readFile(startup()), 106, 20), "");
  EXPECT_EQ(readFile(dir.path() / "data/dat/Ulmaren.dat").size(), 266u);
  EXPECT_EQ(field(readFile(dir.path() / "data/dat/Ulmaren.dat"), 120 + 106, 20), "dat");
}

// The startup file is written first, and its failure ends the save: no data folder appears and no
// companion file is saved.
TEST_F(CharacterDataTest, AStartupFileThatCannotBeWrittenSavesNothing) {
  fs::create_directories(startup());  // a folder where the file should go
  CharacterData data = make();
  data.RememberLogin("h", 1, "alice", "pw");
  EXPECT_FALSE(data.SaveStartupData());
  EXPECT_FALSE(fs::exists(dir.path() / "data"));
  EXPECT_TRUE(fileOps.empty());
}

TEST_F(CharacterDataTest, AFailedCharacterFileSavesTheDefaultFiles) {
  // A plain file with the folder's name makes creating the folder fail. By then the startup file
  // is written, so it stays complete; the companion files fall back to the shared root names, and
  // the result is still false.
  writeFile(dir.path() / "data/alice", "a file where the folder should be");
  CharacterData data = make();
  data.RememberLogin("h", 1, "alice", "pw");
  EXPECT_FALSE(data.SaveStartupData());
  EXPECT_EQ(readFile(startup()).size(), 146u);
  EXPECT_EQ(fileOps, (std::vector<std::string>{"save Sarvo.Cmd", "save Sarvo.Trg", "save Sarvo.Tm"}));
}

TEST_F(CharacterDataTest, ThePasswordIsStoredOnlyWhileSavePwdIsTicked) {
  struct Case {
    int savePwd;
    std::string password;
    std::string stored;
  };
  // Encoding lengthens the text: 6 bytes become 8 characters and 14 become 19, which leaves one
  // zero byte in the 20-byte field. A password of 15 is refused whole, because a cut one would
  // decode to something else.
  const Case cases[] = {
      {1, "secret", "(10_379_"},
      {0, "secret", ""},
      {1, "14bytes-pass!!", "&@/K:F*_A:BV1ICJ.08"},
      {1, "15bytes-pass!!!", ""},  // would not fit encoded: not stored, never stored cut
  };
  for (const Case& c : cases) {
    site.savePassword = c.savePwd;
    CharacterData data = make();
    data.RememberLogin("h", 1, "alice", c.password);
    EXPECT_EQ(data.current().storedPassword.str(), c.stored) << c.password;
    ASSERT_TRUE(data.SaveStartupData());
    // Compares the full field, so leftover bytes after the stored text would fail too.
    EXPECT_EQ(readFile(startup()).substr(126, 20), c.stored + std::string(20 - c.stored.size(), '\0'));
  }
}

// The password comes from disk, not from RememberLogin, so the tick must also be checked when
// saving. The two-letter user ab gets a folder of its own here, although its load used the shared
// files.
TEST_F(CharacterDataTest, AStoredPasswordIsWrittenEmptyOnceSavePwdIsOff) {
  writeFile(startup(), recordBytes(6716, kTag, "127.0.0.1", "ab", "(10_379_"));
  site.savePassword = 0;
  CharacterData data = make();
  data.LoadStartupData();
  ASSERT_TRUE(data.SaveStartupData());
  EXPECT_EQ(field(readFile(startup()), 126, 20), "");
  EXPECT_EQ(field(readFile(dir.path() / "data/ab/Ulmaren.dat"), 120 + 126, 20), "");
}

// The second identical call adds no event. The notice names the limit of 14 but must not repeat
// the password itself.
TEST_F(CharacterDataTest, ALongPasswordIsToldOnceInTheTerminal) {
  site.savePassword = 1;
  CharacterData data = make();
  data.RememberLogin("h", 1, "alice", "a-very-long-password");
  data.RememberLogin("h", 1, "alice", "a-very-long-password");
  ASSERT_EQ(frame.events.size(), 1u);
  EXPECT_EQ(frame.events[0].kind, "show");
  EXPECT_EQ(frame.events[0].text.find("a-very-long-password"), std::string::npos);
  EXPECT_NE(frame.events[0].text.find("14"), std::string::npos);
}

TEST_F(CharacterDataTest, FilesWrittenWithOneKeyReadBackWithIt) {
  site.savePassword = 1;
  {
    CharacterData data = make("Another-Key-15b");
    data.RememberLogin("h", 1, "alice", "secret");
    ASSERT_TRUE(data.SaveStartupData());
  }
  CharacterData same = make("Another-Key-15b");
  same.LoadStartupData();
  EXPECT_EQ(same.storedLogin().password, "secret");
  // The default key reads the same files, and the record still loads, but the decoded password
  // must differ.
  CharacterData other = make();
  other.LoadStartupData();
  EXPECT_NE(other.storedLogin().password, "secret");
}

TEST_F(CharacterDataTest, NamesFromOutsideNeverLeaveTheDataFolder) {
  struct Case {
    std::string user;
    std::string title;
  };
  // Covers parent steps, both kinds of slash, control characters, an absolute path and names made
  // of dots, in the user, the title or both.
  const Case cases[] = {
      {"../../evil", "Ulmaren"}, {"..", ".."},       {"a/b", "c/d"}, {"x\\y", "../../../etc/passwd"},
      {"bad\x01\x1b", "t\n"},    {"ok", "/abs/path"}, {".", "."},
  };
  for (const Case& c : cases) {
    site.title = c.title;
    CharacterData data = make();
    data.RememberLogin("h", 1, c.user, "pw");
    // The result is ignored because the test is about where files land, not whether the save
    // succeeded.
    data.SaveStartupData();
    fs::path p = data.files().dataFile(c.user, c.title);
    // weakly_canonical resolves any parent steps even if the file doesn't exist, while canonical
    // needs the data folder to be there already, which is why the save comes first.
    fs::path rel = fs::relative(fs::weakly_canonical(p), fs::canonical(dir.path() / "data"));
    EXPECT_FALSE(rel.empty()) << c.user;
    EXPECT_NE(*rel.begin(), "..") << c.user;
    EXPECT_EQ(std::distance(rel.begin(), rel.end()), 2) << c.user;  // one folder, one file
  }
  // Walks what was really written, not just the computed paths: outside data, the startup file is
  // the single entry allowed.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path())) {
    fs::path rel = fs::relative(e.path(), dir.path());
    if (*rel.begin() == "data") continue;
    EXPECT_EQ(rel, "Sarvo.DAT");
  }
}

// A title with a lone lead byte before a NUL once made the four files one
// name, and each save wrote over the last.
TEST(CharacterFiles, EveryFileOfATitleWithALoneLeadByteHasItsOwnName) {
  using namespace std::string_literals;
  test::TempDir dir;
  const CharacterFiles files(dir.path());
  // The s suffix keeps the bytes after an embedded zero; a plain C string would end there, and the
  // first and third names would become the same.
  for (const std::string& name : {"ab\x81\0cd"s, "\x81/.."s, "ab\x81\0"s}) {
    const fs::path folder = files.userFolder(name);
    EXPECT_EQ(folder.parent_path(), dir.path() / "data") << testing::PrintToString(name);
    std::set<fs::path> written;
    for (const char* extension : {".dat", ".cmd", ".trg", ".tm"}) {
      const fs::path file = files.characterFile(name, name, extension);
      EXPECT_EQ(file.parent_path(), folder);
      // Each file holds its own extension as content, so if two paths led to one file on disk, the
      // read-back below would find the wrong text even though the paths differ.
      writeFile(file, extension);
      written.insert(file);
    }
    ASSERT_EQ(written.size(), 4u);
    for (const fs::path& file : written) EXPECT_EQ(readFile(file), file.extension().string());
  }
}

// Saving while loads are still waiting runs them first, because otherwise lists not yet loaded
// would be written over the character's files. The later advance shows that the finished loads
// don't run a second time.
TEST_F(CharacterDataTest, ExitRightAfterConnectFinishesTheLoadsBeforeSaving) {
  writeFile(dir.path() / "data/alice/Ulmaren.dat", characterBytes(kTag, recordBytes(1, kTag, "h", "alice", "")));
  CharacterData data = make();
  data.RememberLogin("mud.example", 4000, "alice", "pw");
  data.LoadOnConnect();
  EXPECT_TRUE(data.loadsPending());
  ASSERT_TRUE(data.SaveStartupData());
  EXPECT_EQ(fileOps, (std::vector<std::string>{"load data/alice/Ulmaren.cmd", "load data/alice/Ulmaren.trg",
                                               "load data/alice/Ulmaren.tm", "save data/alice/Ulmaren.cmd",
                                               "save data/alice/Ulmaren.trg", "save data/alice/Ulmaren.tm"}));
  clock.advance(1000);
  EXPECT_EQ(fileOps.size(), 6u);
}

// The file on disk says host old, but what RememberLogin was given stays, both in the current and
// in the loaded record. The file's presence still matters, since it lets the companion loads go
// ahead.
TEST_F(CharacterDataTest, AtConnectTheDialogsValuesWinOverTheFile) {
  writeFile(dir.path() / "data/alice/Ulmaren.dat", characterBytes(kTag, recordBytes(1, kTag, "old", "alice", "")));
  CharacterData data = make();
  data.RememberLogin("mud.example", 4000, "alice", "pw");
  data.LoadOnConnect();
  EXPECT_EQ(data.current().host.str(), "mud.example");
  EXPECT_EQ(data.loaded().host.str(), "mud.example");
  clock.advance(100);
  EXPECT_TRUE(fileOps.empty());  // a pause, then one pause before each file
  clock.advance(300);
  EXPECT_EQ(fileOps.size(), 3u);

  fileOps.clear();
  // With a one-letter user, connecting loads no companion files at all, not even the shared ones.
  data.RememberLogin("mud.example", 4000, "a", "pw");
  data.LoadOnConnect();
  clock.advance(1000);
  EXPECT_TRUE(fileOps.empty());
}

}  // namespace
}  // namespace velko
