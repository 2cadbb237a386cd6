// The history files of instant messages: the line format byte for byte, one
// line per message whatever its line breaks, newest first when read, the
// "default" title, hostile peer ids kept inside their folder, a failed append
// losing only its own line, and the deletion at the end of the program.
#include "protocol/chat_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "protocol/chat_fakes.h"
#include "sites/site_record.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// The texts are given as GBK bytes, so the comparison with the file does not depend on the
// encoding of this source.
const std::string kZhangSan = "\xD5\xC5\xC8\xFD";    // 张三
const std::string kNiHao = "\xC4\xE3\xBA\xC3";       // 你好
const std::string kSaysToYou = "\xB6\xD4\xC4\xE3\xCB\xB5";  // 对你说
const std::string kYouTo = "\xC4\xE3\xB6\xD4";       // 你对
const std::string kSays = "\xCB\xB5";                // 说

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The history keeps looking at site, so a test can change the user, title or deletion switch after
// it is built; the fixture's own constructor sets the names only then. The stepping clock gives
// the first message 09:05:01 and the second 09:05:02.
struct ChatHistoryTest : ::testing::Test {
  test::TempDir home;
  SiteRecord site;
  ChatHistory history{site, home.path(), test::SteppingClock{}};

  ChatHistoryTest() {
    site.user.set("hero");
    site.title.set("xyj");
  }
  fs::path folder() const { return home.path() / "qqdat" / "hero" / "xyj"; }
};

TEST_F(ChatHistoryTest, ReceivedAndSentLinesAreWrittenByteForByte) {
  ASSERT_TRUE(history.AppendChatHistory("zhang", kZhangSan, kNiHao, false));
  ASSERT_TRUE(history.AppendChatHistory("zhang", kZhangSan, "ok", true));
  // A received line has the name in brackets and then the words for "says to you"; a sent one puts
  // "you to" before the brackets. A $$ stands where the reader sees a line break, and CR LF ends
  // the record.
  EXPECT_EQ(readFile(folder() / "zhang.his"),
            "(2026-3-7 09:05:01) $$[" + kZhangSan + "]" + kSaysToYou + ":" + kNiHao + "$$\r\n" +
                "(2026-3-7 09:05:02) $$" + kYouTo + "[" + kZhangSan + "]" + kSays + ":ok$$\r\n");
}

TEST_F(ChatHistoryTest, ATwoLineMessageIsOneLineOfTheFileAndTwoLinesWhenRead) {
  ASSERT_TRUE(history.AppendChatHistory("zhang", "z", "line one\r\nline two", true));
  const std::string file = readFile(folder() / "zhang.his");
  // The expected tail is 8 + 2 + 8 + 2 + 2 = 22 bytes long, so finding it at size - 22 shows that
  // it ends the file.
  EXPECT_EQ(file.find("line one$$line two$$\r\n"), file.size() - 22);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1);
  // Each $$ is read back as a line break, also the one after the time. The closing $$ and the CR
  // LF behind it give one break together, not two.
  EXPECT_EQ(history.ReadChatHistory("zhang"),
            "(2026-3-7 09:05:01) \r\n" + kYouTo + "[z]" + kSays + ":line one\r\nline two\r\n");
}

TEST_F(ChatHistoryTest, ALoneLineFeedInATextStillLeavesOneLine) {
  ASSERT_TRUE(history.AppendChatHistory("zhang", "z", "a\nb\rc", false));
  const std::string file = readFile(folder() / "zhang.his");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1);
  // A lone line feed and a lone carriage return both become $$, just as the pair does.
  EXPECT_NE(file.find("a$$b$$c$$"), std::string::npos);
}

TEST_F(ChatHistoryTest, ReadingGivesTheNewestMessageFirst) {
  for (const char* text : {"first", "second", "third"}) history.AppendChatHistory("zhang", "z", text, false);
  const std::string shown = history.ReadChatHistory("zhang");
  const std::size_t third = shown.find("third"), second = shown.find("second"), first = shown.find("first");
  // npos is the largest value, so once first is found the two comparisons also prove that second
  // and third were.
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(third, second);
  EXPECT_LT(second, first);
  EXPECT_EQ(shown.find("$$"), std::string::npos);
}

TEST_F(ChatHistoryTest, AMissingFileReadsAsNothing) { EXPECT_EQ(history.ReadChatHistory("nobody"), ""); }

TEST_F(ChatHistoryTest, ASiteWithoutTitleWritesBelowDefault) {
  site.title.set("");
  ASSERT_TRUE(history.AppendChatHistory("zhang", "z", "hi", false));
  // The default is written back into the site record, not only used for the path.
  EXPECT_EQ(site.title.str(), "default");
  EXPECT_TRUE(fs::exists(home.path() / "qqdat" / "hero" / "default" / "zhang.his"));
}

TEST_F(ChatHistoryTest, TheOwnerIsTheUserOfTheFirstOperationAndNoUserWritesNothing) {
  site.user.set("");
  // Without a user no owner is taken and no folder made, so the user of a later login can still
  // become the owner.
  EXPECT_FALSE(history.AppendChatHistory("zhang", "z", "hi", false));
  EXPECT_EQ(history.historyOwner(), "");
  EXPECT_FALSE(fs::exists(home.path() / "qqdat"));
  site.user.set("hero");
  ASSERT_TRUE(history.AppendChatHistory("zhang", "z", "hi", false));
  site.user.set("other");  // a later login keeps the owner of the run
  ASSERT_TRUE(history.AppendChatHistory("zhang", "z", "again", false));
  EXPECT_EQ(history.historyOwner(), "hero");
  EXPECT_FALSE(fs::exists(home.path() / "qqdat" / "other"));
}

TEST_F(ChatHistoryTest, AHostilePeerIdStaysInItsFolder) {
  // Byte 81 hex can open a two-byte character, and a slash or a zero after it must still not get
  // through. The string with the zero needs its length of 6, or it would end at that zero.
  const std::string hostile[] = {"../../x", "a/b", "\x81/..", std::string("ab\x81\0cd", 6), "C:x", "..", "", "/",
                                 "\\..\\y"};
  for (const std::string& id : hostile) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(history.AppendChatHistory(id, "z", "hi", false));
    const fs::path file = *history.historyFile(id);
    EXPECT_EQ(file.parent_path(), folder());
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_NE(history.ReadChatHistory(id).find("hi"), std::string::npos);
  }
  // Nothing was written anywhere but in the one folder.
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.path().parent_path(), folder()) << entry.path();
    }
  }
}

TEST_F(ChatHistoryTest, HostileOwnerAndTitleStayOneFolderEach) {
  site.user.set("../..");
  site.title.set("a/b");
  const fs::path file = *history.historyFile("zhang");
  // From the file upwards come the title's folder, the owner's folder and qqdat: three steps, so
  // neither name added a level or removed one.
  EXPECT_EQ(file.parent_path().parent_path().parent_path(), home.path() / "qqdat");
}

TEST_F(ChatHistoryTest, AFailedAppendLosesOnlyItsOwnLine) {
  ASSERT_TRUE(history.AppendChatHistory("zhang", "z", "one", false));
  // A folder where the file should be: that append cannot open it.
  fs::create_directories(folder() / "li.his");
  EXPECT_FALSE(history.AppendChatHistory("li", "l", "lost", false));
  ASSERT_TRUE(history.AppendChatHistory("zhang", "z", "two", false));
  const std::string shown = history.ReadChatHistory("zhang");
  EXPECT_NE(shown.find("one"), std::string::npos);
  EXPECT_NE(shown.find("two"), std::string::npos);
  EXPECT_EQ(history.ReadChatHistory("li"), "");
}

TEST_F(ChatHistoryTest, TheEndOfTheProgramDeletesTheHistoryFilesWhenTheSiteSaysSo) {
  history.AppendChatHistory("zhang", "z", "hi", false);
  history.AppendChatHistory("li", "l", "hi", false);
  std::ofstream(folder() / "notes.txt") << "kept";

  site.clearChatHistory = 0;
  EXPECT_EQ(history.DeleteHistoryAtExit(), 0);
  EXPECT_TRUE(fs::exists(folder() / "zhang.his"));

  site.clearChatHistory = 1;
  // The result is the number of files deleted: zhang.his and li.his make 2, and the text file
  // stays.
  EXPECT_EQ(history.DeleteHistoryAtExit(), 2);
  EXPECT_FALSE(fs::exists(folder() / "zhang.his"));
  EXPECT_FALSE(fs::exists(folder() / "li.his"));
  EXPECT_TRUE(fs::exists(folder() / "notes.txt"));
}

TEST_F(ChatHistoryTest, WithoutAHistoryOperationTheEndOfTheProgramDeletesNothing) {
  site.clearChatHistory = 1;
  fs::create_directories(folder());
  // The file lies where hero's history belongs and the site names that user, but only a history
  // operation takes the owner.
  std::ofstream(folder() / "zhang.his") << "old\r\n";
  EXPECT_EQ(history.DeleteHistoryAtExit(), 0);  // no owner was ever taken
  EXPECT_TRUE(fs::exists(folder() / "zhang.his"));
}

}  // namespace
}  // namespace velko
