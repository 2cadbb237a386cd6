#include "common/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(Paths, OutsideTextBecomesOneSafeComponent) {
  using namespace std::string_literals;
  const char* zhong = reinterpret_cast<const char*>(u8"中");
  struct Case {
    std::string in, out;
  } cases[] = {
      {"..", "_.."}, {".", "_."}, {"", "_"}, {"a/b", "a_b"}, {"..\\x", ".._x"}, {"C:x", "C:x"},
      {"a\x01" "b", "a_b"}, {"\xd6\xd0" "x", zhong + "x"s},
      {"\x81\x5c", reinterpret_cast<const char*>(u8"乗") },  // second byte '\\' stays inside its character
      // A lead byte before a byte that cannot follow it is a lone byte, and
      // the byte after it is looked at on its own.
      {"\x81/..", "__.."}, {"ab\x81\0"s, "ab__"}, {"ab\x81\0cd"s, "ab__cd"}, {"\xd6", "_"}, {"\xd6\xd0\xd6", zhong + "_"s},
      {"\xd6\x7f\xd6\xd0", "__"s + zhong}, {"\xff\xd6\xd0", "_"s + zhong},
      // A pair GBK has no character for is one '_': its second byte is no character of its own.
      {"\xa1\x5c", "_"}, {"\xa2\xa0x", "_x"}, {"\xa2\xa0\xd6\xd0", "_"s + zhong},
      // A valid name is kept as it is.
      {"\xd1\xef\xd6\xdd" "2", reinterpret_cast<const char*>(u8"扬州2")},
  };
  for (const Case& c : cases) {
    const std::string name = safePathComponent(c.in);
    EXPECT_EQ(name, c.out) << testing::PrintToString(c.in);
    EXPECT_EQ(name.find_first_of("/\0"s), std::string::npos);
    EXPECT_TRUE(name != "" && name != "." && name != "..");
  }
}

TEST(Paths, FileExistsTakesWildcardsAndFoldersAreCreated) {
  test::TempDir dir;
  EXPECT_FALSE(FileExists(dir.path() / "*.skn"));
  ASSERT_TRUE(CreateFolderPath(dir.path() / "a" / "b"));
  std::ofstream(dir.path() / "a" / "blue.skn") << "x";
  EXPECT_TRUE(FileExists(dir.path() / "a" / "*.skn"));
  EXPECT_TRUE(FileExists(dir.path() / "a" / "bl?e.skn"));
  EXPECT_FALSE(FileExists(dir.path() / "a" / "red.skn"));
}

TEST(Paths, ProgramFolderPrefersVelkoHomeThenAWritableExecutableFolder) {
  test::TempDir dir;
  ::setenv("VELKO_HOME", "/some/home", 1);
  EXPECT_EQ(resolveProgramFolder(dir.path()), "/some/home");
  ::unsetenv("VELKO_HOME");
  EXPECT_EQ(resolveProgramFolder(dir.path()), dir.path());
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(resolveProgramFolder("/proc/no-such-folder"), "/xdg/velko");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace velko
