// The session bus probe: bus addresses, and buses that answer, refuse, or
// accept the connection and then stay silent at each step of the handshake.
#include "platform/qt/session_bus_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/temp_dir.h"

namespace velko::test {
namespace {

using namespace std::chrono_literals;
using Kind = BusEndpoint::Kind;

// Entries are split at ";" and only the unix ones are kept, so the tcp and autolaunch entries
// vanish and /x remains. The guid key is dropped, %20 becomes a space and %2c a comma, while a
// malformed escape such as %zz stays as written.
TEST(BusAddressTest, ReadsTheUnixTransportsInOrder) {
  struct Case {
    const char* address;
    std::vector<std::pair<Kind, std::string>> expected;
  };
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", {{Kind::Path, "/run/user/1000/bus"}}},
      {"unix:abstract=/tmp/dbus-Ab12,guid=0123abcd", {{Kind::Abstract, "/tmp/dbus-Ab12"}}},
      {"unix:path=/tmp/a%20b%2c", {{Kind::Path, "/tmp/a b,"}}},
      {"tcp:host=localhost,port=1;unix:path=/x;autolaunch:", {{Kind::Path, "/x"}}},
      {"unix:path=/one;unix:abstract=two", {{Kind::Path, "/one"}, {Kind::Abstract, "two"}}},
      {"unix:path=/bad%zz%4", {{Kind::Path, "/bad%zz%4"}}},
      {"", {}},
      {"garbage", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::vector<BusEndpoint> got = parseBusAddress(c.address);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.expected[i].first);
      EXPECT_EQ(got[i].name, c.expected[i].second);
    }
  }
}

// A bus on a unix socket that goes as far into the handshake as it is told:
// never reading, reading but never answering the authentication, rejecting
// it, authenticating and then ignoring Hello, or answering everything.
class FakeBus {
 public:
  enum class Stage { Silent, NoAuthAnswer, Rejects, NoHelloAnswer, Answers };

  // The socket listens before the constructor returns, so a probe can connect at once, even when
  // no thread ever accepts: the kernel completes the connection from the backlog. That is all that
  // Silent does.
  FakeBus(const std::filesystem::path& path, Stage stage) : m_stage(stage) {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_fd, 4) != 0) {
      ADD_FAILURE() << "cannot listen on " << path;
    }
    if (stage != Stage::Silent) m_thread = std::thread([this] { serve(); });
  }
  // The shutdown wakes the thread out of accept, and the thread is joined before the descriptors
  // are closed, since serve uses both of them.
  ~FakeBus() {
    m_stop = true;
    ::shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_fd);
    if (m_client >= 0) ::close(m_client);
  }
  bool sawHello() const { return m_sawHello; }

 private:
  // Serves one client up to the chosen stage. Returning early leaves m_client open, so the probe
  // meets silence, not a closed connection, and has to end by its own time limit.
  void serve() {
    m_client = ::accept(m_fd, nullptr, nullptr);
    if (m_client < 0) return;
    std::string in = readUntil("\r\n");
    // A D-Bus client sends one zero byte before its first line, so AUTH stands at index 1.
    if (in.empty() || in[0] != '\0' || in.find("AUTH EXTERNAL ") != 1) return;
    if (m_stage == Stage::NoAuthAnswer) return;
    if (m_stage == Stage::Rejects) {
      write("REJECTED EXTERNAL\r\n");
      return;
    }
    write("OK 0123456789abcdef0123456789abcdef\r\n");
    std::string rest = readUntil("Hello");
    // The first message must follow BEGIN at once: "l" marks little endian and 1 a method call.
    // The flag is set before the reply goes out, so it can be read as soon as the probe has its
    // answer.
    m_sawHello = rest.find("BEGIN\r\nl\x01") != std::string::npos;
    // Only the first four bytes of a header, here of a method return (type 2), are sent, so the
    // probe has to judge by these.
    if (m_stage == Stage::Answers) write(std::string("l\x02\x01\x01", 4));
  }
  std::string readUntil(const std::string& end) {
    std::string bytes;
    char chunk[128];
    // The end mark is sought in all the bytes so far, as it may be split between two receives. A
    // closed connection or an error gives back what has come.
    while (!m_stop && bytes.find(end) == std::string::npos) {
      ssize_t n = ::recv(m_client, chunk, sizeof(chunk), 0);
      if (n <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  // MSG_NOSIGNAL keeps a probe that has already hung up from ending the test program with SIGPIPE.
  void write(const std::string& bytes) { (void)!::send(m_client, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  Stage m_stage;
  int m_fd = -1;
  int m_client = -1;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_sawHello{false};
};

TEST(BusProbeTest, OnlyABusThatAnswersHelloAnswersAndNoneHoldsLongerThanTheBound) {
  struct Case {
    const char* name;
    FakeBus::Stage stage;
    bool answers;
  };
  const Case cases[] = {
      {"accepts and never reads", FakeBus::Stage::Silent, false},
      {"never answers the authentication", FakeBus::Stage::NoAuthAnswer, false},
      {"rejects the authentication", FakeBus::Stage::Rejects, false},
      {"never answers Hello", FakeBus::Stage::NoHelloAnswer, false},
      {"answers", FakeBus::Stage::Answers, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FakeBus bus(dir.path() / "bus", c.stage);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(busAnswers({{Kind::Path, (dir.path() / "bus").string()}}, 300ms), c.answers);
    // The bound holds whatever the bus does; a generous margin for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    if (c.stage == FakeBus::Stage::Answers) {
      EXPECT_TRUE(bus.sawHello());
    }
  }
}

TEST(BusProbeTest, AnAddressThatTakesNoConnectionGivesWayToTheNext) {
  TempDir dir;
  FakeBus bus(dir.path() / "bus", FakeBus::Stage::Answers);
  EXPECT_FALSE(busAnswers({{Kind::Path, (dir.path() / "none").string()}}, 300ms));
  EXPECT_FALSE(busAnswers({}, 300ms));
  // The same missing path failed alone above; with a working bus behind it the list as a whole
  // answers.
  EXPECT_TRUE(busAnswers({{Kind::Path, (dir.path() / "none").string()}, {Kind::Path, (dir.path() / "bus").string()}},
                         2s));
}

}  // namespace
}  // namespace velko::test
