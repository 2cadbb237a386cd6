/*
 * Runs the INI reader and writer against real files in a temporary folder made for each test, then
 * does the same for whole-file replacement. Most checks compare answers given through the reader;
 * where line endings or untouched text matter, the raw bytes on disk are compared instead. The
 * bulk copy of the values is held to the answers of the file it was taken from.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/file_replace.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  test::TempDir dir;
  IniFile ini(dir.path() / "none.ini");
  EXPECT_EQ(ini.getString("A", "k", "def"), "def");
  EXPECT_EQ(ini.getInt("A", "k", 7), 7);
  ASSERT_TRUE(ini.writeString("A", "k", "v"));
  EXPECT_EQ(ini.getString("A", "other", "d2"), "d2");
  EXPECT_EQ(ini.getString("B", "k", "d3"), "d3");
}

TEST(IniFile, AWriteKeepsEverythingElseAndUsesCrLf) {
  test::TempDir dir;
  auto p = dir.path() / "x.ini";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // reader looks.
  std::ofstream(p, std::ios::binary) << "; comment\n[One]\nA=1\nB = two \n\n[Two]\nC=\"quoted\"\n";
  IniFile ini(p);
  EXPECT_EQ(ini.getString("one", "b", ""), "two");  // names ignore case, blanks trimmed
  EXPECT_EQ(ini.getString("Two", "C", ""), "quoted");
  ASSERT_TRUE(ini.writeString("One", "A", "changed"));
  // A new key goes after the last entry of its section, ahead of the blank line that parts it from
  // [Two].
  ASSERT_TRUE(ini.writeString("One", "New", "n"));
  ASSERT_TRUE(ini.writeString("Three", "D", "d"));
  EXPECT_EQ(readAll(p),
            "; comment\r\n[One]\r\nA=changed\r\nB = two \r\nNew=n\r\n\r\n[Two]\r\nC=\"quoted\"\r\n\r\n[Three]\r\nD=d\r\n");
  // A second reader sees the change on disk.
  IniFile other(p);
  EXPECT_EQ(other.getString("Three", "D", ""), "d");
  ASSERT_TRUE(other.writeString("Three", "D", "e"));
  // This reader has already answered from the file, so it must notice a write made through another
  // object.
  EXPECT_EQ(ini.getString("Three", "D", ""), "e");
}

// The one-pass copy a long list is read from answers every lookup as the file does.
TEST(IniFile, ValuesTakenAtOnceReadAsTheFileReads) {
  test::TempDir dir;
  auto p = dir.path() / "v.ini";
  // [One] comes back as [ONE] and holds keys that differ only in case, so merging and duplicates
  // are both exercised.
  std::ofstream(p, std::ios::binary) << "top=0\n[One]\nA=1\nB = \"two\" \na=dup\n; c=comment\n[two]\nK=ab\xd6\xd0" "cd\n"
                                        "[ONE]\nC=3\nB=again\n[\xd6\xd0]\nx=y\n";
  IniFile ini(p);
  const IniValues values = ini.values();
  const std::pair<const char*, const char*> lookups[] = {
      {"", "top"}, {"one", "a"}, {"One", "B"}, {"ONE", "c"}, {"One", "missing"}, {"Two", "k"}, {"\xd6\xd0", "X"},
      {"\xf6\xf0", "x"}, {"none", "a"}, {"One", "; c"}};
  // D6 D0 with 20 hex added to each byte is F6 F0: folding case on bytes above ASCII would wrongly
  // match the two names.
  for (const auto& [section, key] : lookups) {
    EXPECT_EQ(values.find(section, key), ini.find(section, key)) << section << "/" << key;
    EXPECT_EQ(values.getString(section, key, "def", 5), ini.getString(section, key, "def", 5)) << section << "/" << key;
  }
  EXPECT_EQ(values.keyNames("one"), ini.keyNames("one"));
  // Names keep their spelling, file order and duplicates, across both parts of the section.
  EXPECT_EQ(values.keyNames("one"), (std::vector<std::string>{"A", "B", "a", "C", "B"}));
  EXPECT_TRUE(values.keyNames("none").empty());
}

TEST(IniFile, ValuesAreCutToTheBufferAtACharacterBoundary) {
  test::TempDir dir;
  IniFile ini(dir.path() / "b.ini");
  ASSERT_TRUE(ini.writeString("S", "k", "ab\xd6\xd0" "cd"));
  EXPECT_EQ(ini.getString("S", "k", "", 4), "ab");       // 3 bytes fit: the character would be split
  EXPECT_EQ(ini.getString("S", "k", "", 5), "ab\xd6\xd0");
  // The default is cut like a stored value: size 4 leaves room for 3 bytes.
  EXPECT_EQ(ini.getString("S", "missing", "abcdef", 4), "abc");
}

TEST(IniFile, IntegersReadLikeTheProfileApi) {
  test::TempDir dir;
  IniFile ini(dir.path() / "i.ini");
  ini.writeString("S", "n", "42abc");
  ini.writeString("S", "neg", "-5");
  ini.writeString("S", "text", "abc");
  EXPECT_EQ(ini.getInt("S", "n", 0), 42);
  EXPECT_EQ(ini.getInt("S", "neg", 0), -5);
  // Text without digits reads as 0; the default 9 is for a missing key only.
  EXPECT_EQ(ini.getInt("S", "text", 9), 0);
}

}  // namespace
}  // namespace velko

namespace velko {
namespace {

TEST(FileReplace, AWholeFileTakesThePlaceOfTheOldAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::filesystem::path file = dir.path() / "velkoset.ini";
  ASSERT_TRUE(ReplaceFileContents(file, "[a]\r\nx=1\r\n"));
  ASSERT_TRUE(ReplaceFileContents(file, "[a]\r\nx=2\r\n"));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[a]\r\nx=2\r\n");
  int entries = 0;
  // The folder started empty, so a second regular file could only be a leftover.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1) << "a temporary was left beside the file";
  // A folder that does not exist: nothing is written and the failure is said.
  EXPECT_FALSE(ReplaceFileContents(dir.path() / "missing" / "x.ini", "x"));
}

}  // namespace
}  // namespace velko
