/*
 * Checks that saving a file replaces it whole or not at all, using real files in a fresh temporary
 * folder for each test. A save streams pieces into a writer, and only the commit makes the new
 * bytes visible under the file's name; ReplaceFileContents does the same job in one call. Failures
 * are provoked by swapping single system calls in a FileWriteCalls table or by preparing the
 * folder. Most checks come in pairs: the content of the target, and the list of names in the
 * folder, which exposes a temporary left behind.
 */
#include "common/atomic_file_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_replace.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file fails the comparison
// with the expected text.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writePlain(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary object, closed at the end of the statement, so the bytes are in the
  // file before the caller goes on.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order; sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFileWriterTest, StreamedPiecesOfEverySizeMakeTheFileWhole) {
  TempDir dir;
  const fs::path file = dir.path() / "aliases.cmd";
  writePlain(file, "the old aliases");
  // Pieces smaller than the buffer, one that fills it past its end, one
  // larger than it, and an empty one.
  std::string expected;
  AtomicFileWriter writer(file);
  for (std::size_t size : {1u, 700u, 65535u, 3u, 200000u, 0u, 64u * 1024u, 17u}) {
    std::string piece(size, '\0');
    // The letters run on across pieces: the second piece starts at offset 1, with 'b'. The period
    // 23 does not divide the block sizes, so a lost or repeated block of 65536 bytes shifts what
    // follows by 9 letters and shows.
    for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (expected.size() + i) % 23);
    ASSERT_TRUE(writer.write(piece));
    expected += piece;
  }
  // Until the commit the old file is what a reader finds.
  EXPECT_EQ(readAll(file), "the old aliases");
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(readAll(file), expected);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"aliases.cmd"});
}

TEST(AtomicFileWriterTest, AWriterGivenUpOrDestroyedLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const fs::path file = dir.path() / "timers.tm";
  writePlain(file, "old");
  {
    // Leaving the scope without a commit must clean up just as discard does.
    AtomicFileWriter writer(file);
    ASSERT_TRUE(writer.write(std::string(100000, 'x')));
  }
  {
    AtomicFileWriter writer(file);
    ASSERT_TRUE(writer.write("new"));
    writer.discard();
    // After a discard there is nothing left to put in place, so commit has to report failure.
    EXPECT_FALSE(writer.commit());
  }
  EXPECT_EQ(readAll(file), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"timers.tm"});
}

TEST(AtomicFileWriterTest, TheFileKeepsItsModeALinkStaysALinkAndALongNameFits) {
  TempDir dir;
  const fs::path file = dir.path() / "key.ini";
  writePlain(file, "old");
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(ReplaceFileContents(file, "new"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits, leaving only the permissions to compare.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A name at the file system's limit still gets its temporary.
  const fs::path longName = dir.path() / std::string(255, 'n');
  ASSERT_TRUE(ReplaceFileContents(longName, "long"));
  EXPECT_EQ(readAll(longName), "long");

  // The umask can only be read by setting it, so it is set and put back at once. With a mask of
  // 022 a new file is expected to have 0666 & ~022 = 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const fs::path fresh = dir.path() / "fresh.ini";
  ASSERT_TRUE(ReplaceFileContents(fresh, "x"));
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);

  // A player who keeps the file elsewhere and links it in keeps the link.
  fs::create_directory(dir.path() / "elsewhere");
  const fs::path real = dir.path() / "elsewhere" / "mud.dat";
  writePlain(real, "old list");
  const fs::path link = dir.path() / "mud.dat";
  // The link target is relative and resolves from the link's own folder. A rename onto the link
  // itself would replace it with a plain file, so both the link and the file behind it are
  // checked.
  fs::create_symlink(fs::path("elsewhere") / "mud.dat", link);
  ASSERT_TRUE(ReplaceFileContents(link, "new list"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readAll(real), "new list");
}

// Every way a save can fail leaves the old file as it was, says so and
// leaves no temporary behind.
TEST(AtomicFileWriterTest, AFailedSaveLeavesTheOldFileAndReportsIt) {
  // /dev/full opens normally but fails each write with ENOSPC.
  const int devFull = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  struct Case {
    const char* what;
    std::function<void(FileWriteCalls&)> breakIt;
    std::function<void(const fs::path& folder)> prepare;
    const char* name = "Sarvo.Trg";
  };
  const std::vector<Case> cases = {
      {"a full disk (the bytes go to /dev/full)",
       [devFull](FileWriteCalls& c) {
         c.write = [devFull](int, const void* data, std::size_t size) { return ::write(devFull, data, size); };
       },
       nullptr},
      {"a write that stops short and then takes nothing",
       [](FileWriteCalls& c) {
         // Accepts 10 bytes at a time and then 0: a request of 25 goes 10, 10, and nothing for the
         // last 5. A return of 0 sets no errno, yet the writer must stop and still give a nonzero
         // error number.
         c.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
           return size > 10 ? ::write(fd, data, 10) : 0;
         };
       },
       nullptr},
      {"a flush to the disk that fails",
       [](FileWriteCalls& c) { c.sync = [](int) { errno = EIO; return -1; }; }, nullptr},
      {"a rename the folder refuses",
       [](FileWriteCalls& c) { c.rename = [](const char*, const char*) { errno = EACCES; return -1; }; }, nullptr},
      {"the file's name is a folder", nullptr,
       [](const fs::path& folder) {
         // A file cannot be renamed over a folder, so this case fails with the real system calls.
         fs::create_directory(folder / "Sarvo.DAT");
         writePlain(folder / "Sarvo.DAT" / "inside", "old");
       },
       "Sarvo.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path() / c.name;
    if (c.prepare) c.prepare(dir.path());
    else writePlain(file, "the old triggers");
    const std::vector<std::string> before = namesIn(dir.path());
    FileWriteCalls calls = FileWriteCalls::system();
    if (c.breakIt) c.breakIt(calls);
    AtomicFileWriter writer(file, calls);
    const bool written = writer.write(std::string(300000, 'n'));
    // The error may surface in write or, for bytes still buffered, only in commit. Either counts
    // as a failed save, and commit is skipped once write has failed.
    EXPECT_FALSE(written && writer.commit());
    EXPECT_NE(writer.errorNumber(), 0);
    EXPECT_EQ(namesIn(dir.path()), before);
    if (fs::is_regular_file(file)) EXPECT_EQ(readAll(file), "the old triggers");
    else EXPECT_EQ(readAll(file / "inside"), "old");
  }
  if (devFull >= 0) ::close(devFull);
}

TEST(AtomicFileWriterTest, AMissingFolderIsAFailureAndIsNotMade) {
  TempDir dir;
  EXPECT_FALSE(ReplaceFileContents(dir.path() / "no-such-folder" / "a.trg", "x"));
  EXPECT_FALSE(fs::exists(dir.path() / "no-such-folder"));
}

TEST(AtomicFileWriterTest, AFolderThatIsNotWritableLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into a read-only folder";
  TempDir dir;
  const fs::path folder = dir.path() / "locked";
  fs::create_directory(folder);
  writePlain(folder / "a.trg", "old");
  ::chmod(folder.c_str(), 0555);
  // The old file itself may still be writable; it is the new entry in the folder that 0555
  // forbids.
  EXPECT_FALSE(ReplaceFileContents(folder / "a.trg", "new"));
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(readAll(folder / "a.trg"), "old");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"a.trg"});
}

TEST(AtomicFileWriterTest, OnlyTheTemporariesOfProcessesThatAreGoneAreCleared) {
  TempDir dir;
  const fs::path file = dir.path() / "Sarvo.Trg";
  writePlain(file, "triggers");
  // A pid no process can have (above the kernel's pid limit) stands for a killed run.
  const std::string dead = "4194305";
  const std::string self = std::to_string(::getpid());
  // The one bare name is wrapped in std::string because the elements of the braced list must all
  // have the same type.
  for (const std::string& name : {"Sarvo.Trg." + dead + ".0.tmp", "Sarvo.Trg." + dead + ".17.tmp",
                                  "Sarvo.Trg." + dead + ".tmp",      // an earlier version's
                                  "Sarvo.Trg." + self + ".3.tmp",    // a save of ours still running
                                  std::string("Sarvo.Trg.notes.tmp"),  // the player's
                                  "Sarvo.Trg." + dead + ".x.tmp",    // not our shape
                                  "Other.Trg." + dead + ".0.tmp"})   // no such file beside it
    writePlain(dir.path() / name, "part");
  // Three go: the two numbered temporaries of the dead pid and the one without a number.
  EXPECT_EQ(RemoveStaleTemporaries(file), 3);
  std::vector<std::string> kept = {"Other.Trg." + dead + ".0.tmp", "Sarvo.Trg", "Sarvo.Trg." + dead + ".x.tmp",
                                   "Sarvo.Trg." + self + ".3.tmp", "Sarvo.Trg.notes.tmp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(namesIn(dir.path()), kept);
  // IsTemporaryOf judges the name only. It accepts the temporary of this running process, which
  // the clearing above left in place.
  EXPECT_TRUE(IsTemporaryOf(file, dir.path() / ("Sarvo.Trg." + self + ".3.tmp")));
  EXPECT_FALSE(IsTemporaryOf(file, dir.path() / "Sarvo.Trg.notes.tmp"));
}

TEST(AtomicFileWriterTest, TheFirstSaveIntoAFolderClearsWhatAKilledRunLeftThere) {
  TempDir dir;
  writePlain(dir.path() / "Sarvo.Trg", "triggers");
  writePlain(dir.path() / "Sarvo.Trg.4194305.2.tmp", "cut");
  writePlain(dir.path() / "Sarvo.Cmd.4194305.tmp", "cut, of an earlier version");
  writePlain(dir.path() / "Sarvo.Cmd", "aliases");
  // Saving Sarvo.Tm also clears the leftovers of Sarvo.Trg and Sarvo.Cmd, files this save does not
  // write.
  ASSERT_TRUE(ReplaceFileContents(dir.path() / "Sarvo.Tm", "timers"));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Sarvo.Cmd", "Sarvo.Tm", "Sarvo.Trg"}));
}

}  // namespace
}  // namespace velko::test
