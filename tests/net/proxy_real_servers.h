#pragma once
// Real proxy servers from the distribution, started on 127.0.0.1 for one
// test and stopped by process id: danted, microsocks, tinyproxy, and
// OpenSSH's dynamic forwarding to a throw-away sshd.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace velko::test {

class RealProxy {
 public:
  RealProxy() = default;
  ~RealProxy();
  RealProxy(const RealProxy&) = delete;
  RealProxy& operator=(const RealProxy&) = delete;

  // Empty when the program is installed; else why the test is skipped.
  const std::string& missing() const { return m_missing; }
  // Empty when it listens; else what went wrong, with its log.
  const std::string& failure() const { return m_failure; }
  int port() const { return m_port; }

  static std::unique_ptr<RealProxy> Dante();
  static std::unique_ptr<RealProxy> Microsocks(const std::string& user, const std::string& password);
  static std::unique_ptr<RealProxy> Tinyproxy(const std::string& user, const std::string& password);
  static std::unique_ptr<RealProxy> SshDynamic();

 private:
  bool need(const std::string& program, std::string& path);
  void launch(const std::vector<std::string>& argv, const std::string& logName);
  void waitListening(int port, ChildProcess& child, const std::string& logName);
  std::string readLog(const std::string& logName) const;

  TempDir m_dir;
  std::vector<std::unique_ptr<ChildProcess>> m_children;  // stopped last to first
  std::string m_missing;
  std::string m_failure;
  int m_port = 0;
};

}  // namespace velko::test
