#include "net/proxy_real_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/proxy_test_support.h"

namespace velko::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string findProgram(const std::string& name) {
  std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
  dirs += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::stringstream stream(dirs);
  std::string dir;
  while (std::getline(stream, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool acceptsConnections(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool runToEnd(const std::vector<std::string>& argv, const std::filesystem::path& logFile) {
  ChildProcess child(argv, logFile);
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!child.exited()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string currentUser() {
  if (::geteuid() == 0) return "root";
  const char* user = std::getenv("USER");
  return user ? user : "nobody";
}

}  // namespace

RealProxy::~RealProxy() {
  while (!m_children.empty()) m_children.pop_back();
}

bool RealProxy::need(const std::string& program, std::string& path) {
  path = findProgram(program);
  if (path.empty()) m_missing = program + " is not installed";
  return !path.empty();
}

void RealProxy::launch(const std::vector<std::string>& argv, const std::string& logName) {
  m_children.push_back(std::make_unique<ChildProcess>(argv, m_dir.path() / logName));
  if (!m_children.back()->started()) m_failure = "cannot start " + argv[0];
}

void RealProxy::waitListening(int port, ChildProcess& child, const std::string& logName) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!acceptsConnections(port)) {
    if (child.exited()) {
      m_failure = "exited before listening on " + std::to_string(port) + ":\n" + readLog(logName);
      return;
    }
    if (Clock::now() > deadline) {
      m_failure = "not listening on " + std::to_string(port) + " after 10 s:\n" + readLog(logName);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string RealProxy::readLog(const std::string& logName) const {
  std::ifstream in(m_dir.path() / logName);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::unique_ptr<RealProxy> RealProxy::Dante() {
  auto proxy = std::make_unique<RealProxy>();
  std::string program;
  if (!proxy->need("danted", program)) return proxy;
  proxy->m_port = freeLoopbackPort();
  std::string config = "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(proxy->m_port) +
                       "\nexternal: 127.0.0.1\nsocksmethod: none\nclientmethod: none\n";
  if (::geteuid() == 0) config += "user.privileged: root\nuser.unprivileged: nobody\n";
  config +=
      "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
      "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
  writeFile(proxy->m_dir.path() / "danted.conf", config);
  proxy->launch({program, "-f", (proxy->m_dir.path() / "danted.conf").string(), "-p",
                 (proxy->m_dir.path() / "danted.pid").string()},
                "danted.log");
  if (proxy->m_failure.empty()) proxy->waitListening(proxy->m_port, *proxy->m_children.back(), "danted.log");
  return proxy;
}

std::unique_ptr<RealProxy> RealProxy::Microsocks(const std::string& user, const std::string& password) {
  auto proxy = std::make_unique<RealProxy>();
  std::string program;
  if (!proxy->need("microsocks", program)) return proxy;
  proxy->m_port = freeLoopbackPort();
  std::vector<std::string> argv = {program, "-i", "127.0.0.1", "-p", std::to_string(proxy->m_port)};
  if (!user.empty()) argv.insert(argv.end(), {"-u", user, "-P", password});
  proxy->launch(argv, "microsocks.log");
  if (proxy->m_failure.empty()) proxy->waitListening(proxy->m_port, *proxy->m_children.back(), "microsocks.log");
  return proxy;
}

std::unique_ptr<RealProxy> RealProxy::Tinyproxy(const std::string& user, const std::string& password) {
  auto proxy = std::make_unique<RealProxy>();
  std::string program;
  if (!proxy->need("tinyproxy", program)) return proxy;
  proxy->m_port = freeLoopbackPort();
  std::string config = "Port " + std::to_string(proxy->m_port) +
                       "\nListen 127.0.0.1\nTimeout 60\nMaxClients 10\nAllow 127.0.0.1\nLogLevel Info\n";
  if (!user.empty()) config += "BasicAuth " + user + " " + password + "\n";
  // tinyproxy will not keep running as root; it drops to these.
  if (::geteuid() == 0) config += "User nobody\nGroup nogroup\n";
  writeFile(proxy->m_dir.path() / "tinyproxy.conf", config);
  proxy->launch({program, "-d", "-c", (proxy->m_dir.path() / "tinyproxy.conf").string()}, "tinyproxy.log");
  if (proxy->m_failure.empty()) proxy->waitListening(proxy->m_port, *proxy->m_children.back(), "tinyproxy.log");
  return proxy;
}

std::unique_ptr<RealProxy> RealProxy::SshDynamic() {
  auto proxy = std::make_unique<RealProxy>();
  std::string sshd, ssh, keygen;
  if (!proxy->need("sshd", sshd) || !proxy->need("ssh", ssh) || !proxy->need("ssh-keygen", keygen)) return proxy;
  const std::filesystem::path dir = std::filesystem::absolute(proxy->m_dir.path());
  for (const char* key : {"host_key", "client_key"}) {
    if (!runToEnd({keygen, "-q", "-t", "ed25519", "-N", "", "-f", (dir / key).string()}, dir / "keygen.log")) {
      proxy->m_failure = "ssh-keygen did not finish";
      return proxy;
    }
  }
  std::filesystem::copy_file(dir / "client_key.pub", dir / "authorized_keys");
  // The privilege-separation folder that a root sshd insists on.
  if (::geteuid() == 0) ::mkdir("/run/sshd", 0755);
  int sshdPort = freeLoopbackPort();
  writeFile(dir / "sshd_config", "Port " + std::to_string(sshdPort) +
                                     "\nListenAddress 127.0.0.1\nHostKey " + (dir / "host_key").string() +
                                     "\nPidFile " + (dir / "sshd.pid").string() + "\nAuthorizedKeysFile " +
                                     (dir / "authorized_keys").string() +
                                     "\nStrictModes no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                     "PermitRootLogin prohibit-password\nUsePAM no\nAllowTcpForwarding yes\n");
  proxy->launch({sshd, "-D", "-e", "-f", (dir / "sshd_config").string()}, "sshd.log");
  if (!proxy->m_failure.empty()) return proxy;
  proxy->waitListening(sshdPort, *proxy->m_children.back(), "sshd.log");
  if (!proxy->m_failure.empty()) return proxy;

  proxy->m_port = freeLoopbackPort();
  proxy->launch({ssh, "-F", "/dev/null", "-N", "-D", "127.0.0.1:" + std::to_string(proxy->m_port), "-p",
                 std::to_string(sshdPort), "-i", (dir / "client_key").string(), "-o", "StrictHostKeyChecking=no",
                 "-o", "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes", "-o", "ExitOnForwardFailure=yes", "-o",
                 "LogLevel=ERROR", currentUser() + "@127.0.0.1"},
                "ssh.log");
  if (proxy->m_failure.empty()) proxy->waitListening(proxy->m_port, *proxy->m_children.back(), "ssh.log");
  if (!proxy->m_failure.empty()) proxy->m_failure += "\nsshd:\n" + proxy->readLog("sshd.log");
  return proxy;
}

}  // namespace velko::test
