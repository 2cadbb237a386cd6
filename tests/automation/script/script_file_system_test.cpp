// Scripting.FileSystemObject: text files inside the program folder, and
// every way out of it refused with error 70.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory tree of its own, with the folder scripts may use and a sibling
// folder they must not reach. Tests pass a script body to `run`, compare what it printed, and then
// read the files directly to see what really happened on disk. SetUp builds the tree anew and
// TearDown deletes it, so the tests can run in any order.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so two tests of this fixture do not share a tree.
    m_root = fs::path(::testing::TempDir()) /
             ("velko_fso_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run may have left when it ended before TearDown; the entry count in
    // one test depends on a fresh start.
    fs::remove_all(m_root);
    fs::create_directories(m_root / "program" / "data");
    fs::create_directories(m_root / "outside");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a script opens it.
    std::ofstream(m_root / "outside" / "secret.txt") << "secret";
    // Mixes both kinds of line end and leaves the last line without one. Binary mode keeps the
    // bytes as written: 7 + 6 + 4 = 17.
    std::ofstream(m_root / "program" / "data" / "in.txt", std::ios::binary) << "line1\r\nline2\nlast";
  }
  void TearDown() override { fs::remove_all(m_root); }

  // A failed run returns its report with a prefix instead of the output, so a comparison that does
  // not match shows the script error at once.
  std::string run(const std::string& body) {
    RunOptions options;
    options.programFolder = m_root / "program";
    ScriptRun r = runScript("Set fso = CreateObject(\"Scripting.FileSystemObject\")\n" + body, options);
    return r.ok ? r.output : "FAILED: " + r.report;
  }
  // Binary mode keeps "\r\n" visible to the comparisons. A file that cannot be opened gives an
  // empty string.
  std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Holds `program`, the folder given to scripts, and `outside`, next to it.
  fs::path m_root;
};

// The path is accepted with either separator, and without a mode the file is opened for reading.
// ReadLine drops both kinds of line end, while ReadAll keeps them and returns all 17 characters.
// After that the stream is at its end, so another ReadLine raises 62.
TEST_F(FileSystemTest, ReadsLinesAndWholeText) {
  EXPECT_EQ(run("Set f = fso.OpenTextFile(\"data\\in.txt\", 1)\n"
                "Do Until f.AtEndOfStream\nOut.Print \"[\" & f.ReadLine & \"]\"\nLoop\nf.Close\n"
                "Set g = fso.OpenTextFile(\"data/in.txt\")\nOut.Print Len(g.ReadAll)\n"
                "On Error Resume Next\nx = g.ReadLine\nOut.Print Err.Number"),
            "[line1]\n[line2]\n[last]\n17\n62\n");
}

// A file being written keeps its old text until Close replaces it whole; a
// stream the script never closes is closed when the run ends; no temporary
// is left beside the file.
TEST_F(FileSystemTest, AFileIsReplacedWholeAtClose) {
  EXPECT_EQ(run("Set f = fso.CreateTextFile(\"data\\in.txt\")\nf.WriteLine \"new\"\n"
                "Set r = fso.OpenTextFile(\"data\\in.txt\")\nOut.Print r.ReadLine\nf.Close\n"
                "Set r = fso.OpenTextFile(\"data\\in.txt\")\nOut.Print r.ReadLine\n"
                "Set g = fso.CreateTextFile(\"open.txt\")\ng.Write \"never closed\""),
            "line1\nnew\n");
  // Read after the run has returned, when the stream left open in `g` has already been closed.
  EXPECT_EQ(fileText(m_root / "program" / "open.txt"), "never closed");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_root / "program" / "data")) ++entries;
  // Only in.txt may be in the folder; a temporary left behind would make it two.
  EXPECT_EQ(entries, 1u);
}

// Mode 8 appends at the very end: "a\r\nb" followed by "c\r\n" gives "a\r\nbc\r\n". Mode 2 needs
// True to create a file and otherwise raises 53; CreateTextFile with False refuses an existing
// file with 58; writing to a stream opened for reading gives 54. Err.Clear stands between the
// steps because a later success does not reset the number.
TEST_F(FileSystemTest, WritesCreatesAndAppends) {
  EXPECT_EQ(run("Set f = fso.CreateTextFile(\"out.txt\")\nf.WriteLine \"a\"\nf.Write \"b\"\nf.Close\n"
                "Set f = fso.OpenTextFile(\"out.txt\", 8)\nf.WriteLine \"c\"\nf.Close\n"
                "Out.Print fso.FileExists(\"out.txt\"), fso.FileExists(\"none.txt\")\n"
                "Set f = fso.OpenTextFile(\"new.txt\", 2, True)\nf.Write \"n\"\nf.Close\n"
                "On Error Resume Next\nSet f = fso.OpenTextFile(\"missing.txt\", 2)\nOut.Print Err.Number\nErr.Clear\n"
                "Set f = fso.CreateTextFile(\"out.txt\", False)\nOut.Print Err.Number\nErr.Clear\n"
                "Set r = fso.OpenTextFile(\"out.txt\")\nr.Write \"x\"\nOut.Print Err.Number"),
            "True,False\n53\n58\n54\n");
  EXPECT_EQ(fileText(m_root / "program" / "out.txt"), "a\r\nbc\r\n");
  EXPECT_EQ(fileText(m_root / "program" / "new.txt"), "n");
}

TEST_F(FileSystemTest, EveryPathOutsideTheFolderIsRefused) {
  fs::create_symlink(m_root / "outside", m_root / "program" / "link");
  // The target does not exist yet, so opening this name for writing would create a file outside if
  // the link were followed.
  fs::create_symlink(m_root / "outside" / "later.txt", m_root / "program" / "dangling.txt");
  std::string outsideAbsolute = (m_root / "outside" / "secret.txt").string();
  // Eight paths are tried with four calls each. They climb with either separator, climb after
  // first going down, start at a root or a drive letter, or pass through a link. "." stays inside
  // but names the folder itself, and is refused too.
  for (std::string path : {std::string("../outside/secret.txt"), std::string("data/../../outside/secret.txt"),
                           std::string("..\\outside\\secret.txt"), outsideAbsolute, std::string("link/secret.txt"),
                           std::string("C:\\Windows\\win.ini"), std::string("dangling.txt"), std::string(".")}) {
    // FileExists has to raise 70 as well and not answer False, since an answer would tell the
    // script what exists outside.
    for (const char* call : {"x = fso.FileExists(\"%\")", "Set f = fso.OpenTextFile(\"%\")",
                             "Set f = fso.OpenTextFile(\"%\", 2, True)", "Set f = fso.CreateTextFile(\"%\")"}) {
      std::string line = call;
      // Backslashes in the path need no doubling here, because VBScript strings have no escape
      // sequences.
      line.replace(line.find('%'), 1, path);
      EXPECT_EQ(run("On Error Resume Next\n" + line + "\nOut.Print Err.Number"), "70\n") << line;
    }
  }
  // The error number alone would not show that nothing was written before the refusal, so the disk
  // is checked too.
  EXPECT_EQ(fileText(m_root / "outside" / "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(m_root / "outside" / "later.txt"));
}

// Run with default options, which name no folder. Even a plain relative name is then refused,
// instead of being looked up in the current directory.
TEST_F(FileSystemTest, NoProgramFolderRefusesEverything) {
  ScriptRun r = runScript("Set fso = CreateObject(\"Scripting.FileSystemObject\")\nx = fso.FileExists(\"a.txt\")");
  ASSERT_TRUE(r.failure);
  EXPECT_EQ(r.failure->number, 70);
}

}  // namespace
}  // namespace velko::test
