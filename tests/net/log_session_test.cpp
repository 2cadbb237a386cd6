/*
 * Runs a SessionLog in a temporary folder with a fixed clock and compares the log file byte for
 * byte. When logging is on, Start opens the file with a dated header and Show appends to it;
 * ToggleLogging flips the switch, opens the file if needed and stores the state in the profile.
 */
#include "net/session_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Single-digit values show that the header pads nothing: 8:3:7, not 08:03:07. tm_mon counts from
// 0, so 8 is printed as 9.
std::tm fixedTime() {
  std::tm t{};
  t.tm_mon = 8;  // September
  t.tm_mday = 5;
  t.tm_hour = 8;
  t.tm_min = 3;
  t.tm_sec = 7;
  return t;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SessionLogTest : public ::testing::Test {
 protected:
  SessionLog make(std::string name, bool on) { return SessionLog(profile, dir.path(), std::move(name), on, fixedTime); }
  fs::path logPath() const { return dir.path() / "VelkoLog.txt"; }
  std::string header() const { return "\t\tLog On 9" + gbk(u8"月") + "5" + gbk(u8"日") + ",8:3:7\r\n\r\n"; }

  test::TempDir dir;
  IniFile profile{dir.path() / "Velko.ini"};
};

TEST_F(SessionLogTest, StartOpensWithHeaderAndShownTextsFollow) {
  SessionLog log = make("VelkoLog.txt", true);
  log.Start();
  ASSERT_TRUE(log.opened());
  log.Show("\033[1;31m>look\033[0m");
  // The lone \n inside the text becomes \r\n in the file, and the text itself gets one more at its
  // end.
  log.Show(gbk(u8"你好\n再见"));
  EXPECT_EQ(readFile(logPath()), header() + "\033[1;31m>look\033[0m\r\n" + gbk(u8"你好") + "\r\n" + gbk(u8"再见") + "\r\n");
}

TEST_F(SessionLogTest, FirstOpeningReplacesTheOldFile) {
  std::ofstream(logPath()) << "old run\r\n";
  SessionLog log = make("VelkoLog.txt", true);
  log.Start();
  EXPECT_EQ(readFile(logPath()), header());
}

TEST_F(SessionLogTest, SwitchedOffWritesNothing) {
  SessionLog log = make("VelkoLog.txt", false);
  log.Start();
  log.Show("text");
  EXPECT_FALSE(log.opened());
  EXPECT_FALSE(fs::exists(logPath()));
}

// The file opens at the first switch to on; switching off and on again continues the same file,
// without a second header.
TEST_F(SessionLogTest, ToggleOffAndOnKeepsOneHeaderAndWritesTheSwitch) {
  SessionLog log = make("VelkoLog.txt", false);
  EXPECT_TRUE(log.ToggleLogging());
  EXPECT_EQ(profile.getInt("Options", "bCanLogMsg", -1), 1);
  log.Show("a");
  EXPECT_FALSE(log.ToggleLogging());
  EXPECT_EQ(profile.getInt("Options", "bCanLogMsg", -1), 0);
  log.Show("hidden");
  EXPECT_TRUE(log.ToggleLogging());
  log.Show("b");
  EXPECT_EQ(readFile(logPath()), header() + "a\r\nb\r\n");
}

// The return value is the state after the call, so without a file name it stays false and 0 is
// stored in the profile.
TEST_F(SessionLogTest, ToggleWithoutAFileNameStaysOff) {
  SessionLog log = make("", false);
  EXPECT_FALSE(log.ToggleLogging());
  EXPECT_FALSE(log.enabled());
  EXPECT_EQ(profile.getInt("Options", "bCanLogMsg", -1), 0);
}

TEST_F(SessionLogTest, FileThatCannotBeCreatedLogsNothing) {
  SessionLog log = make("missing-folder/VelkoLog.txt", true);
  log.Start();
  EXPECT_FALSE(log.opened());
  log.Show("text");
  EXPECT_FALSE(fs::exists(dir.path() / "missing-folder"));
}

TEST_F(SessionLogTest, FileThatCannotBeAppendedStopsTheLog) {
  SessionLog log = make("VelkoLog.txt", true);
  log.Start();
  // This works because the log opens the path again for Show: with a folder in its place the
  // append fails.
  fs::remove(logPath());
  fs::create_directory(logPath());  // appending to a folder fails
  log.Show("lost");
  EXPECT_FALSE(log.writable());
  // The path is free again, so a retry would create the file; its absence shows there is none.
  fs::remove(logPath());
  log.Show("after");
  EXPECT_FALSE(fs::exists(logPath())) << "a log that failed stays silent";
}

TEST_F(SessionLogTest, ChineseFileNameIsWrittenInUtf8) {
  SessionLog log = make(gbk(u8"日志.txt"), true);
  log.Start();
  EXPECT_TRUE(fs::exists(dir.path() / fs::path(u8"日志.txt")));
}

}  // namespace
}  // namespace velko
