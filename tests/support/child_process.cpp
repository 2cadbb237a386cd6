/*
 * The constructor forks, points the child's input at /dev/null and its output and errors at the
 * log, and runs the program; exited() reaps it without waiting. stop(), which the destructor also
 * calls, sends SIGTERM and turns to SIGKILL after three seconds. They share m_pid, which is
 * positive while a child is left to reap.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace velko::test {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& logFile) {
  std::vector<char*> args;
  // These pointers borrow from argv, and the array is built before fork() so that the child has
  // nothing to allocate.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, 0);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (pid > 0) ::setpgid(pid, pid);  // both sides, whichever runs first
  // A failed fork() leaves -1 here: started() is then false and stop() does nothing.
  m_pid = pid;
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::exited() {
  if (m_pid <= 0) return true;
  int status = 0;
  if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
    ::kill(-m_pid, SIGKILL);  // helpers it left behind
    m_pid = -1;
    return true;
  }
  return false;
}

void ChildProcess::stop() {
  if (m_pid <= 0) return;
  ::kill(-m_pid, SIGTERM);
  auto deadline = Clock::now() + std::chrono::seconds(3);
  while (!exited()) {
    if (Clock::now() > deadline) {
      ::kill(-m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
      m_pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-m_pid, SIGKILL);
}

}  // namespace velko::test
