#include "common/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(Paths, OutsideTextBecomesOneSafeComponent) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"..", "_.."}, {".", "_."}, {"", "_"}, {"a/b", "a_b"}, {"..\\x", ".._x"},
      {"a\x01" "b", "a_b"}, {"\xd6\xd0" "x", reinterpret_cast<const char*>(u8"中x")},
      {"\x81\x5c", reinterpret_cast<const char*>(u8"乗") },  // second byte '\\' stays inside its character
  };
  for (const Case& c : cases) EXPECT_EQ(safePathComponent(c.in), c.out) << c.in;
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
