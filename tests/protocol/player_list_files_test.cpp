// The HOT and history files: CR LF lines read back once each, the history
// deleted on "clearqqhis", and outside names that never leave "qqdat".
#include "protocol/player_list_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/text_codec.h"
#include "protocol/player_lists.h"
#include "protocol/status_panel_fakes.h"
#include "sites/site_record.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Binary mode keeps the CR LF bytes as they are on disk; text mode would turn them into LF on
// Windows and hide a wrong line end.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of its statement, so the bytes are in the file
// before the caller goes on.
void writeBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class PlayerListFilesTest : public ::testing::Test {
 protected:
  // The title names the .hot files and the user names the folder that holds the history, so the
  // two together decide both paths.
  PlayerListFilesTest() {
    site.title = gbk(u8"书剑");
    site.user = "zhang";
  }
  fs::path qqdat() const { return dir.path() / "qqdat"; }

  test::TempDir dir;
  test::StatusPanelFrame frame;
  SiteRecord site;
};

TEST_F(PlayerListFilesTest, AHandMadeHotFileLoadsEachRecordOnceWithoutCr) {
  const std::string zhang = "name=" + gbk(u8"张三(zhang)") + ";icon=00901;";
  // The text mixes what an editor may leave behind: empty lines, doubled CRs, bare LFs, a repeated
  // record and a last line without a line end.
  writeBytes(hotListFile(dir.path(), site.title.str()),
             "\r\n" + zhang + "\r\r\n\r\n\nname=Li(li);icon=00007;\r\r\n\n" + zhang + "\r\nname=last;icon=00001;");
  PlayerLists lists(site, dir.path(), frame, frame);
  lists.load();
  // The second zhang record is dropped and the others keep the order in which they first appear.
  EXPECT_EQ(lists.hotRecords(), (Texts{zhang, "name=Li(li);icon=00007;", "name=last;icon=00001;"}));
  EXPECT_EQ(lists.hotFile(), qqdat() / gbkToUtf8(gbk(u8"书剑.hot")));
}

TEST_F(PlayerListFilesTest, SavedListsAreCrLfLinesAndTheHistoryComesBack) {
  {
    // This object is gone before the files are read, so the lists loaded further down can only
    // come from the disk.
    PlayerLists lists(site, dir.path(), frame, frame);
    lists.AddHotPlayer("Li(li)", 7);
    lists.AddHistoryEntry(gbk(u8"张三"), "zhang");
    lists.AddHistoryEntry("bad\nname", "x");  // a line break never splits a record in the file
    EXPECT_TRUE(lists.save());
  }
  EXPECT_EQ(readBytes(qqdat() / gbkToUtf8(gbk(u8"书剑.hot"))), "name=Li(li);icon=00007;\r\n");
  // Both files have the same name; only the user's folder keeps the history apart from the HOT
  // list.
  const fs::path history = qqdat() / "zhang" / gbkToUtf8(gbk(u8"书剑.hot"));
  EXPECT_EQ(readBytes(history), "name=" + gbk(u8"张三") + ";id=zhang;\r\nname=badname;id=x;\r\n");

  PlayerLists again(site, dir.path(), frame, frame);
  again.load();
  EXPECT_EQ(again.hotRecords(), (Texts{"name=Li(li);icon=00007;"}));
  EXPECT_EQ(again.historyRecords(), (Texts{"name=" + gbk(u8"张三") + ";id=zhang;", "name=badname;id=x;"}));
}

TEST_F(PlayerListFilesTest, ClearQqHistoryDeletesTheHistoryFileAndNoUserWritesNone) {
  // The optional can be dereferenced because the fixture sets a user; without one there is no
  // history path, as the end of this test shows.
  const fs::path history = *PlayerLists(site, dir.path(), frame, frame).historyFile();
  writeBytes(history, "name=a;id=a;\r\n");
  site.clearChatHistory = 1;
  PlayerLists lists(site, dir.path(), frame, frame);
  lists.load();  // what the player saw last time is not lost before the end
  EXPECT_EQ(lists.historyRecords().size(), 1u);
  lists.AddHistoryEntry("b", "b");
  // With the option set, save() succeeds by removing the history file, and the record just added
  // goes with the loaded one.
  EXPECT_TRUE(lists.save());
  EXPECT_FALSE(fs::exists(history));
  EXPECT_TRUE(fs::exists(lists.hotFile()));  // the HOT file is written whatever the option

  site.clearChatHistory = 0;
  site.user = "";
  PlayerLists nobody(site, dir.path(), frame, frame);
  nobody.AddHistoryEntry("b", "b");
  EXPECT_FALSE(nobody.historyFile().has_value());
  EXPECT_TRUE(nobody.save());
  // Deleting the history file leaves its folder in place, so the folder still counts here beside
  // the HOT file.
  EXPECT_EQ(std::distance(fs::directory_iterator(qqdat()), fs::directory_iterator()), 2);  // 书剑.hot, zhang/
}

TEST_F(PlayerListFilesTest, OutsideNamesStayOneComponentInsideQqdat) {
  // The names try separators, a drive prefix, dot names, the empty name and a double-byte lead
  // byte placed before "/" or a zero byte. The explicit length 6 is needed because a plain literal
  // would end at its zero byte.
  const std::string hostile[] = {"../x", "a/b", "\x81/..", std::string("ab\x81\0cd", 6), "C:x", "..", ".", "", "\\..\\x"};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    const fs::path hot = hotListFile(dir.path(), name);
    // A HOT file lies directly in qqdat, a history file one folder deeper, so a separator left in
    // a name would change the parent checked here.
    EXPECT_EQ(hot.parent_path(), qqdat());
    const fs::path history = historyListFile(dir.path(), name, name);
    EXPECT_EQ(history.parent_path().parent_path(), qqdat());
    for (const fs::path& part : {hot.filename(), history.parent_path().filename(), history.filename()}) {
      EXPECT_NE(part, "..");
      EXPECT_NE(part, ".");
      EXPECT_EQ(part.string().find('\0'), std::string::npos);
    }

    site.title = name;
    site.user = name;
    // The paths above were only computed; saving under the same names shows where files really
    // appear.
    PlayerLists lists(site, dir.path(), frame, frame);
    lists.AddHotPlayer("a(a)", 1);
    lists.AddHistoryEntry("a", "a");
    EXPECT_TRUE(lists.save());
  }
  // Every file written is below qqdat, at the depth its kind has.
  for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
    if (!item.is_regular_file()) continue;
    // A path relative to qqdat starts with ".." as soon as the file lies outside it. Inside, a HOT
    // file has one component and a history file two.
    const fs::path relative = fs::relative(item.path(), qqdat());
    EXPECT_NE(*relative.begin(), "..") << item.path();
    EXPECT_LE(std::distance(relative.begin(), relative.end()), 2) << item.path();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // qqdat only
}

TEST_F(PlayerListFilesTest, AMissingOrUnwritableFileIsSkipped) {
  EXPECT_TRUE(readRecordFile(dir.path() / "none.hot").empty());
  // A plain file with the folder's name keeps the folder from being made, so load() finds nothing
  // and save() has to report false.
  writeBytes(dir.path() / "qqdat", "a file where the folder should be");
  PlayerLists lists(site, dir.path(), frame, frame);
  lists.load();
  lists.AddHotPlayer("a(a)", 1);
  EXPECT_FALSE(lists.save());
}

}  // namespace
}  // namespace velko
