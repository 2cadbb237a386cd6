#pragma once
// A child program started with fork() and execv(), in a process group of its
// own. Tests start their peers this way rather than through QProcess: Qt
// starts children with clone(CLONE_VM | CLONE_VFORK) behind
// ThreadSanitizer's back, the child runs on the parent's thread state, and
// the sanitizer then loses the locks the main thread takes and reports
// races that are not there.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velko::test {

// One child process in a process group of its own, so that the helpers it
// forks go with it.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& logFile);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return m_pid > 0; }
  bool exited();
  void stop();

 private:
  pid_t m_pid = -1;
};

}  // namespace velko::test
