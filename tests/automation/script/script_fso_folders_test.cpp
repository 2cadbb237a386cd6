// Scripting.FileSystemObject on whole folders (CopyFolder, MoveFolder, a
// Folder's Copy, Move and Size), attributes and the Force of the deletions,
// dates, and the members about drives and special folders, inside a
// temporary program folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "automation/script/fso_test.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// Exercises folder-wide operations by script and then examines the real directory tree, because a
// right printout does not prove that a refused copy or move left everything in place. `run` is
// compared with printed output and `errors` with a list of numbers, one for each statement in
// order. This helper reads the owner's write bit instead of trying to write, so its answer does
// not depend on which user runs the tests; a link is judged by its target.
bool ownerMayWrite(const fs::path& p) {
  return (fs::status(p).permissions() & fs::perms::owner_write) != fs::perms::none;
}

// The sizes show which file won. `deep\x.txt` has 1 byte and b.log has 2; after b.log is copied
// over the x.txt in the copy, the second CopyFolder brings it back to 1, which proves that files
// are replaced. The wildcard `data\d*` matches only `deep`, so that folder arrives as `into\deep`.
// Size adds up the whole tree: 12 + 2 + 1 = 15.
TEST_F(FsoTest, CopyFolderMakesMergesAndCopiesInto) {
  fs::create_directory(program() / "into");
  EXPECT_EQ(run("fso.CopyFolder \"data\", \"copy\"\n"
                "Out.Print fso.GetFile(\"copy\\in.txt\").Size, fso.GetFile(\"copy\\deep\\x.txt\").Size\n"
                // An existing destination takes the contents: no copy\data.
                "fso.CopyFile \"data\\b.log\", \"copy\\deep\\x.txt\"\nfso.CopyFolder \"data\", \"copy\"\n"
                "Out.Print fso.FolderExists(\"copy\\data\"), fso.GetFile(\"copy\\deep\\x.txt\").Size\n"
                // A separator at the end, or a wildcard: into that folder.
                "fso.CopyFolder \"data\", \"into\\\"\nOut.Print fso.GetFolder(\"into\\data\").Files.Count\n"
                "fso.CopyFolder \"data\\d*\", \"into\"\nOut.Print fso.FileExists(\"into\\deep\\x.txt\")\n"
                "fso.GetFolder(\"data\\deep\").Copy \"deep2\"\nOut.Print fso.GetFolder(\"deep2\").Size\n"
                "fso.CopyFolder \"data\\deep\", \".\"\nOut.Print fso.FileExists(\"x.txt\")\n"
                "Out.Print fso.GetFolder(\"data\").Size, TypeName(fso.GetFolder(\"data\").Size)"),
            "12,1\nFalse,1\n2\nTrue\n1\nTrue\n15,Long\n");
  // Contents are compared too, since equal sizes alone would not show equal bytes.
  EXPECT_EQ(text(program() / "copy" / "in.txt"), "line1\r\nline2");
  EXPECT_EQ(text(program() / "into" / "data" / "deep" / "x.txt"), "x");
  // The sources are still there, and no temporary of the copies is left.
  EXPECT_EQ(text(program() / "data" / "in.txt"), "line1\r\nline2");
  for (const auto& e : fs::recursive_directory_iterator(program()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(FsoTest, CopyFolderRefusals) {
  fs::create_symlink(m_root / "outside", program() / "link");
  // This file is copied first and only the copy is made read-only, so that a later copy of `data`
  // meets a destination file it may not replace.
  put(program() / "data" / "ro.txt", "ro");
  EXPECT_EQ(run("fso.CopyFolder \"data\", \"copy\"\nfso.GetFile(\"copy\\ro.txt\").Attributes = 1"), "");
  // Differs from the source and is itself replaceable. It is the witness for the final check of
  // this test.
  put(program() / "copy" / "in.txt", "mine");
  // 76 stands for a source or a destination's parent that is no existing folder. 58 is for a
  // destination that is a file, or for existing files when overwriting is off. With overwriting
  // on, the read-only `copy\ro.txt` turns the same copy into 70. The remaining rows are 70 as
  // well: copies into the source itself and paths that lead outside.
  EXPECT_EQ(errors({"fso.CopyFolder \"none\", \"x\"", "fso.CopyFolder \"data\\*.none\", \"copy\\\"",
                    "fso.CopyFolder \"data\", \"nodir\\\"", "fso.CopyFolder \"data\", \"nodir\\x\"",
                    "fso.CopyFolder \"data\\in.txt\", \"x\"",
                    // The destination is a file, or holds files that may not be replaced.
                    "fso.CopyFolder \"data\", \"data\\in.txt\"", "fso.CopyFolder \"data\", \"copy\", False",
                    "fso.CopyFolder \"data\", \"copy\"",
                    // Into itself, never down without end.
                    "fso.CopyFolder \"data\", \"data\\deep\\again\"", "fso.CopyFolder \"data\", \"data\"",
                    "fso.CopyFolder \"data\\*\", \"data\\deep\\\"", "fso.GetFolder(\".\").Copy \"whole\"",
                    // Outside, through ".." or a link, either side.
                    "fso.CopyFolder \"data\", \"..\\outside\\c\"", "fso.CopyFolder \"link\", \"stolen\"",
                    "fso.CopyFolder \"..\\outside\", \"stolen\"", "fso.CopyFolder \"data\", \"link\\\""}),
            "76\n76\n76\n76\n76\n58\n58\n70\n70\n70\n70\n70\n70\n70\n70\n70\n");
  // Still one entry: neither the copies aimed at this folder nor the one through the link put
  // anything there.
  EXPECT_EQ(entries(m_root / "outside"), 1u);
  EXPECT_FALSE(fs::exists(program() / "stolen"));
  EXPECT_FALSE(fs::exists(program() / "data" / "deep" / "again"));
  // `data\*` also matches `deep`, which would then be copied into itself.
  EXPECT_FALSE(fs::exists(program() / "data" / "deep" / "deep"));
  EXPECT_FALSE(fs::exists(program() / "whole"));
  // A refused copy changed nothing, not even the files it could have replaced.
  EXPECT_EQ(text(program() / "copy" / "in.txt"), "mine");
}

// Links and the writer's temporaries in a folder: a copy takes a link to a
// file inside as that file, and leaves the rest.
TEST_F(FsoTest, CopyFolderFollowsNoLinkOut) {
  fs::create_symlink(m_root / "outside", program() / "data" / "away");
  fs::create_symlink(m_root / "outside" / "secret.txt", program() / "data" / "secret.txt");
  fs::create_symlink(program() / "nowhere", program() / "data" / "dangling.txt");
  // Points back to the folder that contains it, so a copy that followed it would go round without
  // end.
  fs::create_symlink(program() / "data", program() / "data" / "deep" / "loop");
  // The one link here whose target is a file inside the program folder, and so the one that is
  // copied.
  fs::create_symlink(program() / "data" / "b.log", program() / "data" / "deep" / "alias.log");
  // Two forms of temporary name are covered, with one number before the ending and with two.
  put(program() / "data" / "in.txt.4242.1.tmp", "half");
  put(program() / "data" / "in.txt.4242.tmp", "half");
  // At the top in.txt, b.log and `deep` are left; in `deep` there are x.txt and alias.log. Size
  // follows the same rule: the 15 bytes of the real files plus 2 for alias.log make 17, with the
  // links out and the temporaries not counted.
  EXPECT_EQ(run("fso.CopyFolder \"data\", \"copy\"\n"
                "Out.Print fso.GetFolder(\"copy\").Files.Count, fso.GetFolder(\"copy\").SubFolders.Count\n"
                "Out.Print fso.GetFolder(\"copy\\deep\").Files.Count, fso.GetFolder(\"data\").Size"),
            "2,1\n2,17\n");
  EXPECT_EQ(entries(program() / "copy"), 3u);  // in.txt, b.log, deep
  // The copy has to be a file of its own with the target's bytes, not another link to the
  // original.
  EXPECT_FALSE(fs::is_symlink(program() / "copy" / "deep" / "alias.log"));
  EXPECT_EQ(text(program() / "copy" / "deep" / "alias.log"), "bb");
  EXPECT_FALSE(fs::exists(program() / "copy" / "deep" / "loop"));
  // A link in the destination that leads out is never written through.
  fs::remove(program() / "copy" / "b.log");
  // Takes the place of the b.log just removed from the copy, so that copying `data` again would
  // write to the outside file if the link were followed.
  fs::create_symlink(m_root / "outside" / "secret.txt", program() / "copy" / "b.log");
  EXPECT_EQ(errors({"fso.CopyFolder \"data\", \"copy\""}), "70\n");
  EXPECT_EQ(text(m_root / "outside" / "secret.txt"), "secret");
}

// Unlike a copy, a move does not merge: an existing folder named without a separator at its end
// gives 58. Moving a folder below itself, moving the program folder, and any path leading outside,
// on either side, give 70.
TEST_F(FsoTest, MoveFolder) {
  fs::create_directory(program() / "into");
  fs::create_symlink(m_root / "outside", program() / "link");
  EXPECT_EQ(errors({"fso.MoveFolder \"none\", \"x\"", "fso.MoveFolder \"data\\*.none\", \"into\\\"",
                    "fso.MoveFolder \"data\", \"nodir\\\"", "fso.MoveFolder \"data\", \"nodir\\x\"",
                    "fso.MoveFolder \"data\", \"into\"", "fso.MoveFolder \"data\", \"data\\in.txt\"",
                    "fso.MoveFolder \"data\", \"data\\deep\\x\"", "fso.MoveFolder \"data\", \"..\\outside\\m\"",
                    "fso.MoveFolder \"link\", \"m\"", "fso.MoveFolder \"..\\outside\", \"m\"",
                    "fso.MoveFolder \"data\", \"link\\\"", "fso.GetFolder(\".\").Move \"into\\\""}),
            "76\n76\n76\n76\n58\n58\n70\n70\n70\n70\n70\n70\n");
  // The refusals must leave `data` where it was; the moves that follow also start from it.
  EXPECT_TRUE(fs::exists(program() / "data" / "in.txt"));
  EXPECT_EQ(entries(m_root / "outside"), 1u);
  // One folder travels from `data\deep` to `moved`, `into\moved`, `data\moved` and finally `back`.
  // The object `d` follows its own moves: its Path and Name give the new place, and its Files can
  // still be listed without fetching the folder again.
  EXPECT_EQ(run("fso.MoveFolder \"data\\deep\", \"moved\"\n"
                "Out.Print fso.FolderExists(\"data\\deep\"), fso.FileExists(\"moved\\x.txt\")\n"
                "fso.MoveFolder \"mov*\", \"into\\\"\nOut.Print fso.FileExists(\"into\\moved\\x.txt\")\n"
                "Set d = fso.GetFolder(\"into\\moved\")\nd.Move \"data\\\"\n"
                "Out.Print d.Path = fso.GetFolder(\"data\\moved\").Path, d.Files.Count\n"
                "d.Move \"back\"\nOut.Print d.Name, fso.FolderExists(\"data\\moved\")"),
            "False,True\nTrue\nTrue,1\nback,False\n");
}

// Attributes are sums of bits: 32 for a file and 16 for a folder, plus 1 when read-only, which
// gives 33 and 17. Assigning 2 contains no read-only bit, so it makes the file writable again, and
// the 2 itself is not kept: the result is 32.
TEST_F(FsoTest, ReadOnlyAttributeAndForce) {
  EXPECT_EQ(run("Set f = fso.GetFile(\"data\\in.txt\")\nSet d = fso.GetFolder(\"data\\deep\")\n"
                "Out.Print f.Attributes, d.Attributes, fso.GetFolder(\".\").Attributes\n"
                "f.Attributes = f.Attributes Or 1\nd.Attributes = 1\nOut.Print f.Attributes, d.Attributes\n"
                "f.Attributes = 2\nOut.Print f.Attributes"),
            "32,16,16\n33,17\n32\n");
  EXPECT_TRUE(ownerMayWrite(program() / "data" / "in.txt"));
  // Read-only is stored as the missing write permission of the owner, so the script's setting
  // shows up on disk.
  EXPECT_FALSE(ownerMayWrite(program() / "data" / "deep"));
  // Removing entries from a folder needs write permission on that folder. It is restored so that
  // the refusals below come from the read-only files and not from this folder.
  fs::permissions(program() / "data" / "deep", fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(program() / "data" / "b.log", fs::perms::owner_write, fs::perm_options::remove);
  fs::permissions(program() / "data" / "deep" / "x.txt", fs::perms::owner_write, fs::perm_options::remove);
  // A read-only file is neither deleted without Force, nor written, nor replaced.
  EXPECT_EQ(errors({"fso.DeleteFile \"data\\b.log\"", "fso.DeleteFile \"data\\*.*\"", "fso.GetFile(\"data\\b.log\").Delete",
                    "fso.DeleteFolder \"data\"", "fso.GetFolder(\"data\\deep\").Delete",
                    "fso.OpenTextFile(\"data\\b.log\", 8).Write \"x\"", "fso.CreateTextFile(\"data\\b.log\")",
                    "fso.CopyFile \"data\\in.txt\", \"data\\b.log\"", "fso.GetFolder(\".\").Attributes = 1",
                    "fso.GetFile(\"data\\b.log\").Attributes = 0"}),
            "70\n70\n70\n70\n70\n70\n70\n70\n70\n0\n");
  // Append, create, copy and delete were all tried on this file; none may have changed a byte.
  EXPECT_EQ(text(program() / "data" / "b.log"), "bb");
  // This file is writable and matches `*.*`, yet it has to survive: one read-only match refuses
  // the deletion as a whole.
  EXPECT_TRUE(fs::exists(program() / "data" / "in.txt"));
  // Setting the attribute on the program folder was refused, and its permission must not have
  // changed either.
  EXPECT_TRUE(ownerMayWrite(program()));
  // A copy keeps the read-only bit; Force deletes what is read-only.
  EXPECT_EQ(run("fso.CopyFile \"data\\deep\\x.txt\", \"x.txt\"\nOut.Print fso.GetFile(\"x.txt\").Attributes\n"
                "fso.DeleteFile \"x.txt\", True\nOut.Print fso.FileExists(\"x.txt\")\n"
                "fso.GetFolder(\"data\\deep\").Attributes = 1\nfso.DeleteFolder \"data\", True\n"
                "Out.Print fso.FolderExists(\"data\")"),
            "33\nFalse\nFalse\n");
}

// Setting Name renames within the same folder.
TEST_F(FsoTest, NameIsSet) {
  // A name in the same folder that leads outside; renaming onto it must neither replace the link
  // nor touch its target.
  fs::create_symlink(m_root / "outside" / "secret.txt", program() / "data" / "link.txt");
  // The objects stay usable after a rename and report the new name or path. Giving a file the name
  // it already has is accepted, although that name is taken, by the file itself.
  EXPECT_EQ(run("Set f = fso.GetFile(\"data\\in.txt\")\nf.Name = \"renamed.txt\"\n"
                "Out.Print f.Name, fso.FileExists(\"data\\in.txt\"), fso.GetFile(\"data\\renamed.txt\").Size\n"
                "Set d = fso.GetFolder(\"data\\deep\")\nd.Name = \"数据\"\nOut.Print d.Path = fso.GetFolder(\"data\\数据\").Path\n"
                "f.Name = \"renamed.txt\"\nOut.Print f.Name"),
            "renamed.txt,False,12\nTrue\nrenamed.txt\n");
  // 58 means that another entry has the name. 52 rejects what is no plain name: separators, an
  // empty text, ".." and wildcards, so that a rename cannot become a move. The program folder
  // itself gives 70.
  EXPECT_EQ(errors({"fso.GetFile(\"data\\b.log\").Name = \"renamed.txt\"", "fso.GetFile(\"data\\b.log\").Name = \"link.txt\"",
                    "fso.GetFile(\"data\\b.log\").Name = \"..\\out.txt\"", "fso.GetFile(\"data\\b.log\").Name = \"a/b\"",
                    "fso.GetFile(\"data\\b.log\").Name = \"\"", "fso.GetFile(\"data\\b.log\").Name = \"..\"",
                    "fso.GetFolder(\"data\\数据\").Name = \"b*\"", "fso.GetFolder(\".\").Name = \"x\""}),
            "58\n58\n52\n52\n52\n52\n52\n70\n");
  EXPECT_EQ(text(program() / "data" / "b.log"), "bb");
  EXPECT_EQ(entries(m_root / "outside"), 1u);
}

TEST_F(FsoTest, DatesTypesAndShortNames) {
  const std::time_t when = localTime(2020, 6, 7, 8, 9, 10);
  // utimensat takes the access time first and the modification time second. They are set 86,400
  // seconds, one day, apart, so that swapping them would show in the printout.
  timespec times[2] = {{when, 0}, {when - 86400, 0}};
  // An ASSERT, because the expected dates below mean nothing if the times could not be set.
  ASSERT_EQ(::utimensat(AT_FDCWD, (program() / "data" / "in.txt").c_str(), times, 0), 0);
  // VarType 7 is a Date. Creation dates cannot be foreseen, so for them only the type and the
  // order are checked. Type is built from the extension in capitals, as in "TXT File"; Drive is
  // empty, and the short names equal the ordinary ones.
  EXPECT_EQ(run("Set f = fso.GetFile(\"data\\in.txt\")\nSet d = fso.GetFolder(\"data\")\n"
                "Out.Print f.DateLastAccessed, f.DateLastModified, VarType(f.DateCreated), VarType(d.DateCreated)\n"
                // Made now, or changed now when there is no birth time: after the date set back.
                "Out.Print f.DateCreated > f.DateLastModified, VarType(d.DateLastAccessed)\n"
                "Out.Print f.Type, fso.GetFile(\"data\\b.log\").Type, d.Type\n"
                "Out.Print \"[\" & f.Drive & \"][\" & d.Drive & \"]\", f.ShortName, d.ShortName\n"
                "Out.Print f.ShortPath = f.Path, d.ShortPath = d.Path"),
            "2020/6/7 8:09:10,2020/6/6 8:09:10,7,7\nTrue,7\nTXT File,LOG File,File Folder\n[][],in.txt,data\n"
            "True,True\n");
}

// A temporary name is "rad", five hexadecimal digits and ".tmp", 3 + 5 + 4 = 12 characters;
// putting "&H" before the digits lets IsNumeric prove that they are hexadecimal. Special folder 2
// is `temp` directly below the program folder, and asking for it again finds the file just made
// there. A drive name comes from the text of the path alone: a letter with its colon, or host and
// share, or nothing.
TEST_F(FsoTest, DrivesSpecialFoldersAndTempNames) {
  EXPECT_EQ(run("n = fso.GetTempName\nOut.Print Len(n), Left(n, 3), Right(n, 4), IsNumeric(\"&H\" & Mid(n, 4, 5))\n"
                "Set t = fso.GetSpecialFolder(2)\n"
                "Out.Print t.Name, t.ParentFolder.IsRootFolder, fso.FolderExists(\"temp\")\n"
                "fso.CreateTextFile(fso.BuildPath(t.Path, n)).Close\n"
                "Out.Print fso.GetSpecialFolder(2).Files.Count\n"
                "Out.Print \"[\" & fso.GetDriveName(fso.GetFolder(\".\").Path) & \"]\", fso.GetDriveName(\"c:\\a\\b\")\n"
                "Out.Print fso.GetDriveName(\"\\\\host\\share\\a\"), \"[\" & fso.GetDriveName(\"a\\b\") & \"]\"\n"
                "Out.Print fso.DriveExists(\"c:\"), fso.Drives.Count, \"[\" & fso.GetFileVersion(\"data\\in.txt\") & \"]\""),
            "12,rad,.tmp,True\ntemp,True,True\n1\n[],c:\n\\\\host\\share,[]\nFalse,0,[]\n");
  // Folders 0 and 1 are known numbers but refused with 70, while 3 is no valid argument and gives
  // 5. GetDrive raises 68 for a drive that DriveExists denies. GetFileVersion tells a missing file
  // (53) from a path outside (70), though for an existing file inside it returned an empty text
  // above.
  EXPECT_EQ(errors({"x = fso.GetSpecialFolder(0)", "x = fso.GetSpecialFolder(1)", "x = fso.GetSpecialFolder(3)",
                    "x = fso.GetDrive(\"c:\")", "x = fso.GetFileVersion(\"none.dll\")",
                    "x = fso.GetFileVersion(\"..\\outside\\secret.txt\")"}),
            "70\n70\n5\n68\n53\n70\n");
  // "temp" that is a link out is not taken for the temporary folder.
  fs::remove_all(program() / "temp");
  // The folder made earlier in this test has to be removed first, since a link cannot be created
  // where an entry already exists.
  fs::create_symlink(m_root / "outside", program() / "temp");
  EXPECT_EQ(errors({"x = fso.GetSpecialFolder(2).Path"}), "70\n");
}

}  // namespace
}  // namespace velko::test
