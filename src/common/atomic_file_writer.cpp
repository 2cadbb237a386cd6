#include "common/atomic_file_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <set>
#include <system_error>

namespace velko {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::atomic<unsigned> g_counter{0};

// The pid in "<file>.<pid>.<n>.tmp", or 0 when the name is not one of ours.
pid_t temporaryPid(const std::string& fileName, const std::string& candidate) {
  const std::string prefix = fileName + ".";
  if (candidate.size() <= prefix.size() + kTemporarySuffix.size()) return 0;
  if (candidate.compare(0, prefix.size(), prefix) != 0) return 0;
  if (!candidate.ends_with(kTemporarySuffix)) return 0;
  const std::string_view middle(candidate.data() + prefix.size(),
                                candidate.size() - prefix.size() - kTemporarySuffix.size());
  // "<file>.<pid>.tmp", without the counter, is what earlier versions left.
  const std::size_t dot = middle.find('.');
  const std::string_view pidText = middle.substr(0, dot);
  const std::string_view counterText = dot == std::string_view::npos ? std::string_view("0") : middle.substr(dot + 1);
  long long pid = 0;
  unsigned long long counter = 0;
  auto [pidEnd, pidError] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  auto [counterEnd, counterError] =
      std::from_chars(counterText.data(), counterText.data() + counterText.size(), counter);
  if (pidError != std::errc{} || pidEnd != pidText.data() + pidText.size() || pidText.empty()) return 0;
  if (counterError != std::errc{} || counterEnd != counterText.data() + counterText.size() || counterText.empty())
    return 0;
  if (pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A rename is on the disk only once the folder that holds the name is; some
// file systems cannot flush a folder, and the file is safe there all the same.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The temporaries of a killed run are cleared the first time this run writes
// into their folder; once per folder is enough.
void removeStaleOnce(const fs::path& file) {
  static std::mutex mutex;
  static std::set<fs::path> seen;
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!seen.insert(folder).second) return;
  }
  std::error_code ec;
  std::set<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // "<file>.<pid>.<n>.tmp": the file's name is what stands before the last
    // two dots (or, in "<file>.<pid>.tmp" of earlier versions, the last one).
    std::string name = it->path().filename().string();
    if (!name.ends_with(kTemporarySuffix)) continue;
    name.resize(name.size() - kTemporarySuffix.size());
    const std::size_t counterDot = name.rfind('.');
    if (counterDot == std::string::npos || counterDot == 0) continue;
    files.insert(folder / name.substr(0, counterDot));
    const std::size_t pidDot = name.rfind('.', counterDot - 1);
    if (pidDot != std::string::npos && pidDot != 0) files.insert(folder / name.substr(0, pidDot));
  }
  for (const fs::path& file : files) RemoveStaleTemporaries(file);
}

}  // namespace

FileWriteCalls FileWriteCalls::system() {
  FileWriteCalls calls;
  calls.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
  calls.sync = [](int fd) { return ::fsync(fd); };
  calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
  return calls;
}

AtomicFileWriter::AtomicFileWriter(fs::path file, FileWriteCalls calls)
    : m_file(std::move(file)), m_calls(std::move(calls)) {
  // A link stays a link: the file it names is the one replaced.
  std::error_code ec;
  if (fs::is_symlink(m_file, ec)) {
    fs::path target = fs::read_symlink(m_file, ec);
    if (!ec) m_file = target.is_absolute() ? target : m_file.parent_path() / target;
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!m_committed) discard();
}

bool AtomicFileWriter::fail(int error) {
  if (m_error == 0) m_error = error != 0 ? error : EIO;
  removeTemporary();
  return false;
}

void AtomicFileWriter::removeTemporary() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_temporary.empty()) {
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
  }
  m_buffer.clear();
}

void AtomicFileWriter::discard() {
  removeTemporary();
  if (m_error == 0) m_error = ECANCELED;
}

bool AtomicFileWriter::open() {
  if (m_error != 0 || m_committed) return false;
  if (m_fd >= 0) return true;
  struct stat old {};
  const bool exists = ::stat(m_file.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return fail(EISDIR);
  // A name near the file system's limit of 255 bytes is shortened, so that
  // the temporary still fits (its leftovers are then not recognised).
  std::string stem = m_file.filename().string();
  if (stem.size() > 200) stem.resize(200);
  const std::string base = stem + "." + std::to_string(::getpid()) + ".";
  // A name left by another run with the same pid is skipped, never reused.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path candidate = m_file.parent_path() / (base + std::to_string(g_counter++) + std::string(kTemporarySuffix));
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_fd = fd;
      m_temporary = std::move(candidate);
      // Keeping the mode is best effort: a file system without modes keeps none.
      if (exists) ::fchmod(m_fd, old.st_mode & 07777);
      m_buffer.reserve(kBufferSize);
      return true;
    }
    if (errno != EEXIST) return fail(errno);
  }
  return fail(EEXIST);
}

bool AtomicFileWriter::writeOut(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = m_calls.write(m_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(ENOSPC);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (m_error != 0 || m_committed) return false;
  if (!open()) return false;
  if (m_buffer.size() + bytes.size() <= kBufferSize) {
    m_buffer.append(bytes);
    return true;
  }
  if (!writeOut(m_buffer.data(), m_buffer.size())) return false;
  m_buffer.clear();
  if (bytes.size() >= kBufferSize) return writeOut(bytes.data(), bytes.size());
  m_buffer.append(bytes);
  return true;
}

bool AtomicFileWriter::commit() {
  if (m_error != 0 || m_committed) return false;
  if (!open()) return false;
  if (!writeOut(m_buffer.data(), m_buffer.size())) return false;
  m_buffer.clear();
  if (m_calls.sync(m_fd) != 0) return fail(errno);
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) return fail(errno);
  if (m_calls.rename(m_temporary.c_str(), m_file.c_str()) != 0) return fail(errno);
  m_temporary.clear();
  m_committed = true;
  syncFolder(m_file.parent_path());
  removeStaleOnce(m_file);
  return true;
}

bool IsTemporaryOf(const fs::path& file, const fs::path& candidate) {
  if (candidate.parent_path() != file.parent_path()) return false;
  return temporaryPid(file.filename().string(), candidate.filename().string()) != 0;
}

int RemoveStaleTemporaries(const fs::path& file) {
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string name = file.filename().string();
  std::error_code ec;
  // Only beside a file that is there: a name of that shape without its file
  // may be the player's own.
  if (!fs::is_regular_file(file, ec)) return 0;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t pid = temporaryPid(name, it->path().filename().string());
    if (pid == 0 || processRuns(pid)) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

}  // namespace velko
