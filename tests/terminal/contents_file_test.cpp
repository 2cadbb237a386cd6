/*
 * Saves a small line buffer as plain text and as ANSI, and checks the written bytes against the
 * built text.
 */
#include "terminal/contents_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "terminal/line_buffer.h"

namespace velko {
namespace {

std::string readFile(const std::filesystem::path& p) {
  // Binary mode keeps line ends untranslated, so the comparison is byte for byte.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(Contents, OldestFirstPlainAndAnsi) {
  TerminalOptions o;
  o.bufferSize = 3;
  o.maxWidth = 6;
  LineBuffer b(o);
  // At six cells this makes five rows, and the ring of three keeps "wrappe", "d!" and "tail".
  b.AddText(0, "gone\n\033[31mred\nwrapped!\ntail");  // "gone" leaves the ring
  EXPECT_EQ(BuildContentsText(b, ContentsFormat::PlainText), "wrapped!\ntail");
  // The red sequence left with its row; each kept row's own prefix restores the colour.
  EXPECT_EQ(BuildContentsText(b, ContentsFormat::Ansi),
            "\033[0m\033[31mwrappe\033[0m\033[31md!\n\033[0m\033[31mtail");

  test::TempDir dir;
  ASSERT_TRUE(SaveContents(b, dir.path() / "out.txt", ContentsFormat::PlainText));
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "wrapped!\ntail");
  ASSERT_TRUE(SaveContents(b, dir.path() / "out.Ansi", ContentsFormat::Ansi));
  EXPECT_EQ(readFile(dir.path() / "out.Ansi"), BuildContentsText(b, ContentsFormat::Ansi));
  EXPECT_FALSE(SaveContents(b, dir.path() / "missing" / "out.txt", ContentsFormat::Ansi));
}

}  // namespace
}  // namespace velko
