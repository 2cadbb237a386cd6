// The demo-world program itself, started the way the run script starts it:
// command line, the printed ports, an icon download, and --once.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "harness.h"
#include "icon_picture.h"
#include "login_flow.h"
#include "password_hash.h"
#include "player_store.h"

namespace velko::demo {
namespace {

using test::G;

// Runs the real executable as a child process with its stdout on a pipe, and talks to it over
// loopback sockets as a browser and a player would. The ports come from the first printed line, so
// firstLine has to be read before connectTo can be used. This limit applies to each single poll,
// so a peer that keeps sending can stretch a wait beyond it.
constexpr int kWaitMs = 10000;

// Owns the child and the read end of its stdout. firstLine and waitForExit drain the same pipe, so
// output taken by one is gone for the other.
class Program {
 public:
  explicit Program(const std::vector<std::string>& args) {
    int out[2];
    // On failure m_pid and m_out stay at -1, which the destructor skips.
    if (::pipe(out) != 0) return;
    m_pid = ::fork();
    // In the child, stdout becomes the pipe before execv replaces the process. If execv fails,
    // _exit leaves with 127 without running the exit handlers inherited from the test program.
    if (m_pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      std::string exe = DEMO_WORLD_EXE;
      argv.push_back(exe.data());
      // execv wants pointers to writable characters, and args is const. argv points into these
      // copies, so they must stay unchanged until the call.
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end by now; while it held one, the pipe would never report
    // end of file and waitForExit could not see the child end.
    m_out = out[0];
  }
  ~Program() {
    // A pid that was already waited for may belong to another process, so it must not be signalled
    // again.
    if (m_pid > 0 && !m_reaped) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) ::close(m_out);
  }
  // The first line the program prints, within the bounded wait.
  std::string firstLine() {
    std::string text;
    while (text.find('\n') == std::string::npos) {
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, kWaitMs) <= 0) break;
      char buf[256];
      ssize_t n = ::read(m_out, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    // Bytes read past the line feed are dropped. Without a line feed, find gives npos and whatever
    // arrived is returned.
    return text.substr(0, text.find('\n'));
  }
  // Waits (bounded) for the program to end on its own; its exit status or -1.
  int waitForExit() {
    pollfd p{m_out, POLLIN, 0};
    // Reading on also keeps a talkative child from blocking on a full pipe. On a time-out m_reaped
    // stays false, so the destructor still ends the child.
    for (;;) {
      if (::poll(&p, 1, kWaitMs) <= 0) return -1;
      char buf[256];
      if (::read(m_out, buf, sizeof buf) <= 0) break;  // stdout closes when it ends
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_reaped = true;
    // Death by a signal gives -1 too, the same as a time-out.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  bool m_reaped = false;
};

// Returns a connected socket that the caller must close, or -1.
int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until the text holds the needle or the peer closes (bounded).
bool readUntil(int fd, std::string& text, std::string_view needle) {
  // Searches all the text collected so far, so a needle already present returns true without
  // reading anything.
  while (text.find(needle) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) <= 0) return false;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return text.find(needle) != std::string::npos;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which would end
// the test program.
void sendAll(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

TEST(DemoWorldProgram, ServesIconsAndEndsWithTheLastPlayerWhenAskedTo) {
  test::ScratchFolder data;
  {
    PlayerStore store(data.path());
    PlayerRecord r;
    r.id = "zhang";
    r.name = G(u8"张三");
    r.icon = 12;
    r.room = "square";
    r.passwordRecord = PasswordHash::make("pw", 10);
    store.add(r);
    ASSERT_TRUE(store.save());
  }
  // Port 0 lets the system pick free ports, so runs do not collide; the real numbers are in the
  // printed line.
  Program program({"--port", "0", "--http-port", "0", "--data", data.path().string(), "--once"});
  // Held in a named string because the smatch below keeps iterators into it.
  std::string line = program.firstLine();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(line, m, std::regex("game 127\\.0\\.0\\.1:(\\d+) icons 127\\.0\\.0\\.1:(\\d+)")))
      << line;
  int gamePort = std::stoi(m[1]);
  int httpPort = std::stoi(m[2]);

  int http = connectTo(httpPort);
  ASSERT_GE(http, 0);
  sendAll(http, "GET /icon/_00012.gif HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  std::string response;
  readUntil(http, response, "\x3B\x3B\x3B never");  // read to the close
  ::close(http);
  EXPECT_EQ(response.substr(0, 15), "HTTP/1.1 200 OK");
  // Comparing only the tail leaves the length of the headers open.
  EXPECT_EQ(response.substr(response.size() - iconGif(12).size()), iconGif(12));

  int game = connectTo(gamePort);
  ASSERT_GE(game, 0);
  std::string text;
  ASSERT_TRUE(readUntil(game, text, LoginFlow::namePrompt()));
  sendAll(game, "zhang\r\n");
  ASSERT_TRUE(readUntil(game, text, LoginFlow::passwordPrompt()));
  sendAll(game, "pw\r\n");
  ASSERT_TRUE(readUntil(game, text, G(u8"欢迎回来，张三！")));
  // The address sent to the player has to carry the port really bound, not the 0 from the command
  // line.
  ASSERT_TRUE(readUntil(game, text, "dlurl 127.0.0.1:" + std::to_string(httpPort) + "/icon/"));
  sendAll(game, "quit\r\n");
  EXPECT_TRUE(readUntil(game, text, "\x19logout\x1A"));
  ::close(game);
  EXPECT_EQ(program.waitForExit(), 0);
}

TEST(DemoWorldProgram, RefusesABadCommandLine) {
  Program program({"--port", "banana"});
  EXPECT_EQ(program.waitForExit(), 2);
}

// A TLS port whose certificate cannot be read does not start half a world.
TEST(DemoWorldProgram, DoesNotStartWithAMissingTlsCertificate) {
  test::ScratchFolder data;
  // With icons off and the other ports left to the system, the certificate is the one thing set up
  // to fail.
  Program program({"--port", "0", "--http-port", "off", "--tls-port", "0", "--tls-cert",
                   (data.path() / "missing.pem").string(), "--data", data.path().string()});
  EXPECT_EQ(program.waitForExit(), 1);
}

}  // namespace
}  // namespace velko::demo
