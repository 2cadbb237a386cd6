// Scripting.FileSystemObject beyond text files: File and Folder objects, the
// file operations, the path functions and TextStream positions, all inside a
// temporary program folder.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "automation/script/fso_sandbox.h"
#include "automation/script/fso_test.h"
#include "automation/script/script_test_support.h"
#include "common/text_codec.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// Runs small scripts against Scripting.FileSystemObject and compares what they print, or the error
// numbers they raise, with fixed text. The path functions and the wildcard matcher are driven by
// tables and need no files. The FsoTest cases work on a program folder that has a sibling named
// outside, and look at the disk afterwards as well as at the script's output. There, run gives the
// printed text and errors gives one number per statement, so an expected string is read line by
// line in statement order.
struct PathCase {
  const char* call;
  const char* expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so a failing case is shown by its
// script call and not as the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.call; }

class FsoPathTest : public ::testing::TestWithParam<PathCase> {};

// Only the text is looked at: none of these paths exists.
TEST_P(FsoPathTest, GivesThePartAsked) {
  // The brackets make an empty result visible: a path without the part asked for prints [].
  ScriptRun r = runScript(std::string("Set fso = CreateObject(\"Scripting.FileSystemObject\")\nOut.Print \"[\" & ") +
                          GetParam().call + " & \"]\"");
  // A script that fails is compared by its report, so the mismatch shows the script error.
  EXPECT_EQ(r.ok ? r.output : r.report, "[" + std::string(GetParam().expected) + "]\n");
}

INSTANTIATE_TEST_SUITE_P(PathText, FsoPathTest, ::testing::Values(
    PathCase{"fso.GetFileName(\"c:\\a\\b.txt\")", "b.txt"},
    PathCase{"fso.GetFileName(\"c:\\a\\b\\\")", "b"},
    PathCase{"fso.GetFileName(\"a/b.txt\")", "b.txt"},
    PathCase{"fso.GetFileName(\"c:\\\")", ""},
    PathCase{"fso.GetBaseName(\"c:\\a\\b.tar.gz\")", "b.tar"},
    PathCase{"fso.GetBaseName(\"noext\")", "noext"},
    PathCase{"fso.GetExtensionName(\"c:\\a\\b.tar.gz\")", "gz"},
    PathCase{"fso.GetExtensionName(\"c:\\a.d\\noext\")", ""},
    PathCase{"fso.GetParentFolderName(\"c:\\a\\b.txt\")", "c:\\a"},
    PathCase{"fso.GetParentFolderName(\"c:\\a\\b\\\")", "c:\\a"},
    PathCase{"fso.GetParentFolderName(\"c:\\a\")", "c:\\"},
    PathCase{"fso.GetParentFolderName(\"b.txt\")", ""},
    PathCase{"fso.BuildPath(\"c:\\a\", \"b.txt\")", "c:\\a\\b.txt"},
    PathCase{"fso.BuildPath(\"c:\\a\\\", \"b.txt\")", "c:\\a\\b.txt"},
    PathCase{"fso.BuildPath(\"c:\", \"b.txt\")", "c:b.txt"},
    PathCase{"fso.BuildPath(\"\", \"b.txt\")", "b.txt"},
    // 乗 is 0x81 0x5C in GBK: its second byte is no separator.
    PathCase{"fso.GetFileName(\"目录\\乗\")", "乗"},
    PathCase{"fso.GetParentFolderName(\"乗\")", ""},
    PathCase{"fso.BuildPath(\"乗\", \"x\")", "乗\\x"},
    PathCase{"fso.GetExtensionName(\"数据.文本\")", "文本"}));

struct WildcardCase {
  const char* pattern;
  // Owns its text, unlike pattern, because one case builds its name at run time; a pointer into
  // that temporary would dangle.
  std::string name;
  bool matches;
};
void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.pattern << " " << c.name; }

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesAsTheFileSystemScriptsComeFrom) {
  const WildcardCase& c = GetParam();
  // The matcher works on GBK, so both sides are converted first. In UTF-8 the cases about second
  // bytes would test nothing.
  EXPECT_EQ(script::wildcardMatch(utf8ToGbk(c.pattern), utf8ToGbk(c.name)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Names, WildcardTest, ::testing::Values(
    WildcardCase{"*.txt", "a.txt", true}, WildcardCase{"*.txt", "a.txt.bak", false},
    WildcardCase{"*.TXT", "a.txt", true}, WildcardCase{"*.*", "noext", true}, WildcardCase{"*.*", "a.b", true},
    WildcardCase{"a*.*", "b", false}, WildcardCase{"a?c", "abc", true}, WildcardCase{"a?c", "ac", false},
    WildcardCase{"a*b*c", "aXbYc", true}, WildcardCase{"a*b", "ab", true}, WildcardCase{"a*", "ba", false},
    // "?" takes a whole double-byte character, never half of one.
    WildcardCase{"a?c", "a中c", true}, WildcardCase{"a??", "a中", false}, WildcardCase{"中*", "中文.txt", true},
    WildcardCase{"*文", "中文", true},
    // 丂 is 0x81 0x40: its second byte is no "@".
    WildcardCase{"*@", "丂", false}, WildcardCase{"*@", "丂@", true},
    // Many stars: one pass, not one try per way of placing them.
    WildcardCase{"**a*", "ba", true}, WildcardCase{"*a*b*a", "abba", true}, WildcardCase{"*a*b*a", "abab", false},
    WildcardCase{"*a*a*a*a*a*a*a*a*a*a*a*a*b", std::string(200, 'a'), false}));

TEST_F(FsoTest, AbsolutePathsAreThoseOfTheProgramFolder) {
  EXPECT_EQ(run("root = fso.GetFolder(\".\").Path\n"
                "Out.Print fso.GetAbsolutePathName(\"data\\..\\x.txt\") = fso.BuildPath(root, \"x.txt\")\n"
                "Out.Print fso.GetAbsolutePathName(\"\") = root, fso.GetAbsolutePathName(\"data\\\") = root & \"\\data\"\n"
                "Out.Print fso.FileExists(fso.BuildPath(root, \"data\\in.txt\")), InStr(root, \"/\")\n"
                "Out.Print fso.GetFile(fso.GetFile(\"data/in.txt\").Path).Name"),
            "True\nTrue,True\nTrue,0\nin.txt\n");
}

TEST_F(FsoTest, FileObjectMembers) {
  // The time is built from local calendar fields because the script prints local time; from_sys
  // then moves it to the clock that last_write_time takes.
  auto since = std::chrono::system_clock::from_time_t(localTime(2021, 3, 4, 5, 6, 7));
  fs::last_write_time(program() / "data" / "in.txt", std::chrono::file_clock::from_sys(since));
  // Size is 12 from line1, CR LF and line2 (5 + 2 + 5). Without an argument the stream reads; 8
  // appends, so one more character makes 13. The same f gives both sizes, so Size is not
  // remembered from GetFile. f = f.Path holds because Path is the default property, and VarType 7
  // is a Date.
  EXPECT_EQ(run("Set f = fso.GetFile(\"data\\in.txt\")\n"
                "Out.Print f.Name, f.Size, TypeName(f.Size), f.ParentFolder.Name, f.DateLastModified, VarType(f.DateLastModified)\n"
                "Out.Print f = f.Path, fso.GetParentFolderName(f.Path) = f.ParentFolder.Path\n"
                "Set s = f.OpenAsTextStream\nOut.Print s.ReadLine\ns.Close\n"
                "Set s = f.OpenAsTextStream(8)\ns.Write \"+\"\ns.Close\nOut.Print f.Size"),
            "in.txt,12,Long,data,2021/3/4 5:06:07,7\nTrue,True\nline1\n13\n");
  EXPECT_EQ(text(program() / "data" / "in.txt"), "line1\r\nline2+");
}

TEST_F(FsoTest, FolderCollections) {
  // Both links lead out of the program folder, one to a folder and one to a file, and neither may
  // be counted or listed below.
  fs::create_symlink(m_root / "outside", program() / "data" / "away");
  fs::create_symlink(m_root / "outside" / "secret.txt", program() / "data" / "secret.txt");
  // new.txt stays open during the first counts, so Files.Count is 2 until w.Close and 3 after it.
  // Lookup by name ignores case, and the program folder has Nothing as its parent, which gives a
  // script no way to climb higher.
  EXPECT_EQ(run("Set d = fso.GetFolder(\"data\")\n"
                "Set w = fso.CreateTextFile(\"data\\new.txt\")\n"
                "Out.Print d.Name, d.Files.Count, d.SubFolders.Count, d.IsRootFolder\n"
                "For Each f In d.Files\ns = s & f.Name & \"=\" & f.Size & \" \"\nNext\nOut.Print s\n"
                "For Each sub1 In d.SubFolders\nOut.Print sub1.Name, sub1.Files.Count, sub1.ParentFolder.Name\nNext\n"
                "Out.Print d.Files(\"IN.TXT\").Size, d.Files.Item(\"b.log\").Name, TypeName(d.Files)\n"
                "Set r = fso.GetFolder(\".\")\nOut.Print r.IsRootFolder, r.ParentFolder Is Nothing, d.ParentFolder.Path = r.Path\n"
                "w.Close\nOut.Print d.Files.Count"),
            "data,2,1,False\nb.log=2 in.txt=12 \ndeep,1,data\n12,b.log,Files\nTrue,True,True\n3\n");
}

TEST_F(FsoTest, CreatesAndDeletes) {
  // 58 means the name is taken, even by a file when a folder is to be made; 53 is a missing file,
  // 76 a missing path and 70 a refusal. The wrong kind counts as missing: DeleteFile on a folder
  // gives 53, DeleteFolder on a file gives 76. A wildcard that matches nothing is an error too.
  EXPECT_EQ(errors({"fso.CreateFolder \"data\"", "fso.CreateFolder \"data\\in.txt\"", "fso.CreateFolder \"no\\such\\dir\"",
                    "fso.DeleteFile \"missing.txt\"", "fso.DeleteFile \"data\\*.none\"", "fso.DeleteFile \"data\"",
                    "fso.DeleteFolder \"missing\"", "fso.DeleteFolder \"data\\in.txt\"", "fso.DeleteFolder \".\"",
                    "x = fso.GetFile(\"data\")", "x = fso.GetFile(\"none.txt\")", "x = fso.GetFolder(\"data\\in.txt\")"}),
            "58\n58\n76\n53\n53\n53\n76\n76\n70\n53\n53\n76\n");
  // made holds a file when it is deleted, so its contents must go with it. *.LOG has to take b.log
  // and leave in.txt, which is then deleted by name.
  EXPECT_EQ(run("Set n = fso.CreateFolder(\"made\")\nOut.Print n.Name, fso.FolderExists(\"made\")\n"
                "fso.CreateTextFile(\"made\\a.txt\").Close\nfso.DeleteFolder \"made\"\nOut.Print fso.FolderExists(\"made\")\n"
                "fso.DeleteFile \"data\\*.LOG\"\nOut.Print fso.FileExists(\"data\\b.log\"), fso.FileExists(\"data\\in.txt\")\n"
                "fso.DeleteFile \"data\\in.txt\"\nOut.Print fso.FileExists(\"data\\in.txt\")"),
            "made,True\nFalse\nFalse,True\nFalse\n");
}

TEST_F(FsoTest, CopiesAndMoves) {
  // MoveFile onto an existing file gives 58, as CopyFile does with overwriting off. A target that
  // names an existing folder without a trailing backslash gives 70. These refusals must leave the
  // files alone, since the next script relies on their sizes.
  EXPECT_EQ(errors({"fso.CopyFile \"data\\in.txt\", \"data\\b.log\", False", "fso.CopyFile \"none.txt\", \"x.txt\"",
                    "fso.CopyFile \"data\\*.none\", \"data\\deep\\\"", "fso.CopyFile \"data\\in.txt\", \"nodir\\x.txt\"",
                    "fso.CopyFile \"data\\in.txt\", \"nodir\\\"", "fso.CopyFile \"data\\in.txt\", \"data\\deep\"",
                    "fso.MoveFile \"data\\in.txt\", \"data\\b.log\"", "fso.MoveFile \"none.txt\", \"x.txt\""}),
            "58\n53\n53\n76\n76\n70\n58\n53\n");
  // copy.txt has 12 bytes from in.txt, then 2 from b.log, because overwriting is the default.
  // data\*.* adds two files to the one already in deep, making 3, and moving deep's b.log out
  // leaves 2.
  EXPECT_EQ(run("fso.CopyFile \"data\\in.txt\", \"copy.txt\"\nOut.Print fso.GetFile(\"copy.txt\").Size\n"
                "fso.CopyFile \"data\\b.log\", \"copy.txt\"\nOut.Print fso.GetFile(\"copy.txt\").Size\n"
                "fso.CopyFile \"data\\*.*\", \"data\\deep\\\"\nOut.Print fso.GetFolder(\"data\\deep\").Files.Count\n"
                "fso.MoveFile \"copy.txt\", \"data\\moved.txt\"\n"
                "Out.Print fso.FileExists(\"copy.txt\"), fso.GetFile(\"data\\moved.txt\").Size\n"
                "fso.MoveFile \"data\\deep\\*.log\", \".\\\"\n"
                "Out.Print fso.FileExists(\"b.log\"), fso.GetFolder(\"data\\deep\").Files.Count"),
            "12\n2\n3\nFalse,2\nTrue,2\n");
  EXPECT_EQ(text(program() / "data" / "deep" / "in.txt"), "line1\r\nline2");
  EXPECT_EQ(text(program() / "data" / "in.txt"), "line1\r\nline2");
  // Each copy was written whole through a temporary; none is left behind.
  for (const auto& e : fs::recursive_directory_iterator(program()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// The same done through a File or Folder object.
TEST_F(FsoTest, FileAndFolderObjectsCopyMoveAndDelete) {
  // After Move, f follows the file: its parent is deep, and Delete removes it there, so the later
  // f.Size raises 53. Err keeps its number until cleared, hence an Err.Clear between the checks.
  // The two 70s are for deleting the program folder and for a path that climbs out of it; the
  // final 0 is the successful d.Delete.
  EXPECT_EQ(run("Set f = fso.GetFile(\"data\\in.txt\")\nf.Copy \"c.txt\"\nOut.Print fso.GetFile(\"c.txt\").Size\n"
                "f.Move \"data\\deep\\\"\nOut.Print f.Name, f.ParentFolder.Name, fso.FileExists(\"data\\in.txt\")\n"
                "f.Delete\nOut.Print fso.FileExists(\"data\\deep\\in.txt\")\n"
                "Set d = fso.GetFolder(\"data\")\nSet w = d.CreateTextFile(\"made.txt\")\nw.Write \"m\"\nw.Close\n"
                "Out.Print fso.GetFile(\"data\\made.txt\").Size\n"
                "On Error Resume Next\nx = f.Size\nOut.Print Err.Number\nErr.Clear\n"
                "fso.GetFile(\"c.txt\").Copy \"data\\b.log\", False\nOut.Print Err.Number\nErr.Clear\n"
                "fso.GetFolder(\".\").Delete\nOut.Print Err.Number\nErr.Clear\n"
                "Set w = d.CreateTextFile(\"..\\..\\outside\\x.txt\")\nOut.Print Err.Number\nErr.Clear\n"
                "d.Delete\nOut.Print Err.Number, fso.FolderExists(\"data\")"),
            "12\nin.txt,deep,False\nFalse\n1\n53\n58\n70\n70\n0,False\n");
  // The error number alone would not show that the file was never created.
  EXPECT_FALSE(fs::exists(m_root / "outside" / "x.txt"));
}

// Every member that takes a path refuses one that leads out, through ".." or
// a link; nothing outside is read, made, changed or removed.
TEST_F(FsoTest, NothingOutsideTheFolderIsReached) {
  // The link's own path lies inside the program folder, so a check of the path text alone would
  // let it through.
  fs::create_symlink(m_root / "outside", program() / "link");
  // Outside paths are tried both as source and as target. FolderExists raises 70 as well, since a
  // True or False would already tell what lies outside.
  EXPECT_EQ(errors({"x = fso.GetFile(\"..\\outside\\secret.txt\")", "x = fso.GetFile(\"link\\secret.txt\")",
                    "x = fso.GetFolder(\"..\\outside\")", "x = fso.GetFolder(\"link\")", "x = fso.GetFolder(\"..\")",
                    "fso.CreateFolder \"..\\outside\\new\"", "fso.CreateFolder \"link\\new\"",
                    "fso.DeleteFile \"..\\outside\\secret.txt\"", "fso.DeleteFile \"link\\*.txt\"",
                    "fso.DeleteFolder \"link\"", "fso.DeleteFolder \"..\\outside\"",
                    "fso.CopyFile \"link\\secret.txt\", \"stolen.txt\"", "fso.CopyFile \"data\\in.txt\", \"..\\outside\\c.txt\"",
                    "fso.CopyFile \"data\\*.txt\", \"link\\\"", "fso.MoveFile \"data\\in.txt\", \"link\\m.txt\"",
                    "fso.MoveFile \"..\\outside\\secret.txt\", \"m.txt\"", "x = fso.FolderExists(\"..\\outside\")"}),
            "70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n70\n");
  // secret.txt is the single entry, so a count of 1 shows that nothing was added beside it.
  EXPECT_EQ(entries(m_root / "outside"), 1u);
  EXPECT_EQ(text(m_root / "outside" / "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(program() / "stolen.txt"));
  // The refused move must not have removed its source.
  EXPECT_TRUE(fs::exists(program() / "data" / "in.txt"));
  // A folder removed with a link in it takes the link, not what it leads to.
  fs::create_symlink(m_root / "outside", program() / "data" / "deep" / "away");
  EXPECT_EQ(run("fso.DeleteFolder \"data\"\nOut.Print fso.FolderExists(\"data\")"), "False\n");
  EXPECT_EQ(text(m_root / "outside" / "secret.txt"), "secret");
}

// Line and Column count characters (a Chinese one is one) from 1, in both
// directions; Read takes characters.
TEST_F(FsoTest, StreamPositions) {
  // One line ends in CR LF, one in a bare LF and the last has no ending. The Chinese text is given
  // as GBK bytes, the form in which the script reads it.
  put(program() / "t.txt", "ab\r\n" + std::string("\xD6\xD0\xCE\xC4") + "\nz");
  EXPECT_EQ(run("Set s = fso.OpenTextFile(\"t.txt\")\n"
                "Out.Print s.Line, s.Column, s.Read(1), s.Column, s.AtEndOfLine\n"
                "Out.Print s.Read(1), s.AtEndOfLine, s.Column\n"
                "s.SkipLine\nOut.Print s.Line, s.Column, s.Read(1), s.Column\n"
                "Out.Print s.ReadLine, s.Line\n"
                "Out.Print s.Read(5), s.AtEndOfStream, s.AtEndOfLine, s.Line, s.Column\n"
                "On Error Resume Next\nx = s.Read(1)\nOut.Print Err.Number\nErr.Clear\n"
                "Set w = fso.CreateTextFile(\"w.txt\")\nOut.Print w.Line, w.Column\n"
                "w.Write \"ab\"\nOut.Print w.Line, w.Column\n"
                "w.WriteLine \"c\"\nw.WriteBlankLines 2\nw.Write \"中\"\nOut.Print w.Line, w.Column\n"
                "x = w.Read(1)\nOut.Print Err.Number\nErr.Clear\nx = w.AtEndOfLine\nOut.Print Err.Number"),
            "1,1,a,2,False\nb,True,3\n2,1,中,2\n文,3\nz,True,True,3,2\n62\n1,1\n1,3\n4,2\n54\n54\n");
}

}  // namespace
}  // namespace velko::test
