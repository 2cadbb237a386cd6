#pragma once
// Writing a file so that nobody ever finds half of it: the bytes go to a
// temporary file beside it (named after this process and a counter, created
// new, never shared), which is flushed to the disk and then renamed over the
// file. A program killed at any point leaves the old file or the new one,
// whole; a failed write, flush or rename removes the temporary and leaves the
// old file as it was. The file keeps its permissions; a new one gets the
// usual 0666 less the umask.
//
// Writers that stream (a download, a large record file) call write() as the
// bytes come; they are gathered in a buffer of 64 KiB, never in one copy of
// the whole file.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velko {

// The system calls through which the writer reaches the disk; a test puts in
// one that fails (a full disk, a rename the folder refuses).
struct FileWriteCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> sync;
  std::function<int(const char* from, const char* to)> rename;

  static FileWriteCalls system();
};

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path file, FileWriteCalls calls = FileWriteCalls::system());
  // Without a successful commit() the temporary is removed.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary; write() and commit() do it when it is not done.
  // False when the folder does not take it.
  bool open();
  // False once anything failed; later calls then do nothing.
  bool write(std::string_view bytes);
  // Writes what is buffered, flushes it to the disk and renames it over the
  // file (and flushes the folder where the file system allows it).
  bool commit();
  // Gives up: the temporary goes, the file stays as it was.
  void discard();

  const std::filesystem::path& file() const { return m_file; }
  // errno of the first failure, 0 while nothing failed.
  int errorNumber() const { return m_error; }
  bool committed() const { return m_committed; }

 private:
  bool writeOut(const char* data, std::size_t size);
  bool fail(int error);
  void removeTemporary();

  std::filesystem::path m_file;     // where the bytes end up (a link's target)
  std::filesystem::path m_temporary;
  FileWriteCalls m_calls;
  std::string m_buffer;
  int m_fd = -1;
  int m_error = 0;
  bool m_committed = false;
};

// The suffix every temporary of this writer ends with, and whether a name is
// one of them: "<file>.<pid>.<n>.tmp" (or "<file>.<pid>.tmp", left by
// earlier versions).
inline constexpr std::string_view kTemporarySuffix = ".tmp";
bool IsTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& candidate);

// Removes the temporaries that programs killed while writing `file` left
// beside it (those of a process still running are left alone). Returns how
// many went.
int RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace velko
