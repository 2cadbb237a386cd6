// A child process saves a large trigger file again and again through the
// writer; the parent kills it with SIGKILL at many points of a save and
// finds the old or the new file whole every time.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/atomic_file_writer.h"
#include "common/file_replace.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// What the child tells the parent, one report per system call of the save.
enum class Step : std::uint8_t { Begin, Wrote, Synced, Renamed };
struct Report {
  Step step;
  std::uint32_t save;   // which save of the child: 0, 1, 2 ...
  std::uint32_t bytes;  // written so far in this save
};

constexpr std::size_t kPiece = 64 * 1024;

// Two versions of a trigger file of a few MB, of different lengths and
// different from their first byte, so a cut or a mix of the two shows.
std::string version(int which) {
  const std::size_t size = which == 0 ? 3 * 1024 * 1024 + 123 : 5 * 1024 * 1024 + 4567;
  std::string bytes = which == 0 ? "0400Sarvo Trigger Data File v1.0" : "0999Sarvo Trigger Data File v1.0";
  bytes.resize(size);
  for (std::size_t i = 32; i < size; ++i) bytes[i] = static_cast<char>((i * (which == 0 ? 7 : 13)) % 251 + 1);
  return bytes;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFull(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool readFull(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The child: save after save, version 1, 0, 1, 0 ... over a file that holds
// version 0, reporting every step. With `lockstep` it waits after each report
// until the parent lets it go on, so the parent kills it exactly there;
// without, it runs on and the kill lands wherever the child then is, inside
// a system call too.
[[noreturn]] void runChild(const fs::path& file, int reportFd, int goFd, bool lockstep) {
  const std::string versions[2] = {version(0), version(1)};
  std::uint32_t save = 0;
  std::uint32_t written = 0;
  auto report = [&](Step step) {
    const Report r{step, save, written};
    if (!writeFull(reportFd, &r, sizeof r)) ::_exit(2);
    char go = 0;
    if (lockstep && !readFull(goFd, &go, 1)) ::_exit(0);
  };
  FileWriteCalls calls = FileWriteCalls::system();
  calls.write = [&](int fd, const void* data, std::size_t size) {
    const ssize_t n = ::write(fd, data, std::min(size, kPiece));
    if (n > 0) written += static_cast<std::uint32_t>(n);
    report(Step::Wrote);
    return n;
  };
  calls.sync = [&](int fd) {
    const int r = ::fsync(fd);
    report(Step::Synced);
    return r;
  };
  calls.rename = [&](const char* from, const char* to) {
    const int r = ::rename(from, to);
    report(Step::Renamed);
    return r;
  };
  for (;; ++save) {
    written = 0;
    report(Step::Begin);
    const std::string& bytes = versions[(save + 1) % 2];
    AtomicFileWriter writer(file, calls);
    // Streamed as a large record file is: piece by piece into the buffer.
    for (std::size_t at = 0; at < bytes.size(); at += 4096) writer.write(std::string_view(bytes).substr(at, 4096));
    if (!writer.commit()) ::_exit(3);
  }
}

struct Child {
  pid_t pid = -1;
  int reports = -1;
  int go = -1;
};

Child startChild(const fs::path& file, bool lockstep) {
  int reportPipe[2];
  int goPipe[2];
  if (::pipe(reportPipe) != 0 || ::pipe(goPipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(reportPipe[0]);
    ::close(goPipe[1]);
    runChild(file, reportPipe[1], goPipe[0], lockstep);
  }
  ::close(reportPipe[1]);
  ::close(goPipe[0]);
  return {pid, reportPipe[0], goPipe[1]};
}

// Kills the child, waits for it and closes its pipes; true when SIGKILL ended it.
bool killChild(Child& child) {
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  ::close(child.reports);
  ::close(child.go);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What the folder holds besides the file, and that the next run clears it.
void expectOnlyStaleTemporaries(const fs::path& file) {
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    if (e.path() != file) {
      EXPECT_TRUE(IsTemporaryOf(file, e.path())) << e.path();
    }
  RemoveStaleTemporaries(file);
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// One save of the child: Begin, one Wrote per piece, Synced, Renamed.
std::uint32_t stepsPerSave(std::size_t size) {
  return 1 + static_cast<std::uint32_t>((size + kPiece - 1) / kPiece) + 2;
}

TEST(AtomicFileWriterKillTest, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewFileWhole) {
  const std::string versions[2] = {version(0), version(1)};
  // The first save writes version 1 over version 0, the second version 0 over 1.
  const std::uint32_t firstSave = stepsPerSave(versions[1].size());
  const std::uint32_t bothSaves = firstSave + stepsPerSave(versions[0].size());
  constexpr int kKills = 40;
  int sawOld = 0;
  int sawNew = 0;
  for (int k = 0; k < kKills; ++k) {
    // Spread over both saves, with the last steps (the flush, the rename and
    // the start of the next save) each taken once.
    std::uint32_t target = static_cast<std::uint32_t>(k) * (bothSaves - 1) / (kKills - 1);
    if (k == 0) target = firstSave - 2;   // right after the flush
    if (k == 1) target = firstSave - 1;   // right after the rename
    SCOPED_TRACE("kill after step " + std::to_string(target));
    TempDir dir;
    const fs::path file = dir.path() / "Sarvo.Trg";
    ASSERT_TRUE(ReplaceFileContents(file, versions[0]));

    Child child = startChild(file, true);
    ASSERT_GT(child.pid, 0);
    Report last{};
    for (std::uint32_t step = 0;; ++step) {
      ASSERT_TRUE(readFull(child.reports, &last, sizeof last)) << "the child stopped by itself";
      if (step == target) break;
      ASSERT_TRUE(writeFull(child.go, "g", 1));
    }
    ASSERT_TRUE(killChild(child));

    // Renamed means the new version took the old one's place; before it the
    // old one is still there, whole.
    const std::uint32_t done = last.save + (last.step == Step::Renamed ? 1 : 0);
    const std::string content = readAll(file);
    const bool isNew = content == versions[done % 2];
    EXPECT_TRUE(isNew) << "a file of " << content.size() << " bytes after save " << last.save << " step "
                       << static_cast<int>(last.step) << ", " << last.bytes << " bytes written";
    (done == 0 ? sawOld : sawNew) += isNew ? 1 : 0;
    expectOnlyStaleTemporaries(file);
  }
  // Both outcomes were reached: the kills were not all on one side of the rename.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

TEST(AtomicFileWriterKillTest, AKillInTheMiddleOfASystemCallLeavesOneVersionWhole) {
  const std::string versions[2] = {version(0), version(1)};
  constexpr int kKills = 40;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    TempDir dir;
    const fs::path file = dir.path() / "Sarvo.Trg";
    ASSERT_TRUE(ReplaceFileContents(file, versions[0]));
    Child child = startChild(file, false);
    ASSERT_GT(child.pid, 0);
    // The child runs free; the parent kills it once it has heard of the
    // k-th step, wherever the child has got to by then.
    const std::uint32_t target = static_cast<std::uint32_t>(k) * 7 % (2 * stepsPerSave(versions[1].size()));
    Report last{};
    for (std::uint32_t step = 0; step <= target; ++step)
      ASSERT_TRUE(readFull(child.reports, &last, sizeof last)) << "the child stopped by itself";
    ASSERT_TRUE(killChild(child));
    const std::string content = readAll(file);
    EXPECT_TRUE(content == versions[0] || content == versions[1]) << "a file of " << content.size() << " bytes";
    expectOnlyStaleTemporaries(file);
  }
}

}  // namespace
}  // namespace velko::test
