// Name lookups run off the user-interface thread: a name server that answers
// late, never, or after the socket is gone cannot freeze or break the client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/session.h"
#include "net/session_fakes.h"
#include "net/session_log.h"
#include "net/session_socket.h"
#include "net/session_test_server.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/poll_reactor.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// A name server the test answers by hand: each lookup waits until answer().
class HeldNameServer {
 public:
  // The returned resolver blocks its calling thread on the gate until answer() is called. It holds
  // its own reference to the gate, so a lookup still waiting can outlive this object. Each call
  // makes a new token, so lookupsEnded() speaks for the latest resolver only.
  ProxySocket::EndpointResolver resolver() {
    // The token lives in the resolver's copies only: it expires when the last
    // lookup thread has ended.
    auto token = std::make_shared<int>(0);
    m_token = token;
    return [gate = m_gate, token](const std::string&, int port, ProxySocket::Endpoint& endpoint) {
      std::unique_lock<std::mutex> lock(gate->mutex);
      // Counted before the wait, so a test that sees asked() == 1 knows the lookup is held here;
      // wait() lets go of the mutex, which lets asked() and answer() in.
      ++gate->asked;
      gate->changed.wait(lock, [&] { return gate->answered; });
      if (!gate->found) return false;
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      // Whatever name was asked for, the answer is loopback with the caller's port, which leads
      // "slow.example" to the test server.
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      std::memcpy(&endpoint.address, &address, sizeof address);
      endpoint.length = sizeof address;
      endpoint.family = AF_INET;
      return true;
    };
  }
  // The answer sticks: a lookup that arrives later finds answered set and returns without waiting.
  void answer(bool found) {
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    m_gate->answered = true;
    m_gate->found = found;
    m_gate->changed.notify_all();
  }
  int asked() const {
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    return m_gate->asked;
  }
  // A resolver still stored in a socket also counts as a copy, so it has to be dropped before this
  // can turn true.
  bool lookupsEnded() const { return m_token.expired(); }

  // Nothing waits for ever, even when a test fails half-way.
  ~HeldNameServer() { answer(false); }

 private:
  // Shared by the test thread and the lookup threads; each field is touched only with the mutex
  // held.
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool answered = false;
    bool found = false;
    int asked = 0;
  };
  std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
  std::weak_ptr<int> m_token;
};

// Members are destroyed in reverse order: the session goes before the objects it refers to, and
// names goes last, so a lookup that is still held is released only after the socket is gone.
class NameLookupTest : public ::testing::Test {
 protected:
  NameLookupTest() {
    login.answer = {"slow.example", static_cast<unsigned>(server.port()), "guest", "secret", LoginMode::Login};
    socket.setEndpointResolver(names.resolver());
  }
  std::string screen() const { return terminal.screen() + terminal.queue; }
  bool shown(const std::string& text) const { return screen().find(text) != std::string::npos; }
  void startLookup() {
    ASSERT_TRUE(session.ConnectToServer(false));
    ASSERT_TRUE(reactor.runUntil([&] { return names.asked() == 1; }));
    EXPECT_TRUE(socket.isOpen()) << "the attempt is under way while the name is looked up";
  }
  // Lets the held lookup end and waits until its thread is gone.
  void endLookup(bool found) {
    // The socket's own copy of the resolver holds the token; left in place, it would keep the wait
    // below from ending.
    socket.setEndpointResolver(nullptr);
    names.answer(found);
    ASSERT_TRUE(reactor.runUntil([&] { return names.lookupsEnded(); }));
    // One more turn, so that anything the ended lookup left for the reactor is handled before the
    // test looks.
    reactor.runOnce(0);
  }

  HeldNameServer names;
  test::TempDir dir;
  IniFile profile{dir.path() / "Velko.ini"};
  SiteRecord site;
  test::PollReactor reactor;
  test::ManualScheduler scheduler;
  test::SessionTestServer server;
  SessionSocket socket{reactor};
  test::RecordingTerminal terminal;
  SessionLog log{profile, dir.path(), "VelkoLog.txt", false};
  test::ScriptedLogin login;
  Session session{socket, terminal, scheduler, site, log, login};
};

TEST_F(NameLookupTest, NameServerThatNeverAnswersEndsWithTheConnectTimeOut) {
  startLookup();
  // The limit is 50000 on the manual clock: nothing at 49999, the message one tick later.
  scheduler.advance(49999);
  EXPECT_FALSE(shown(gbk(u8"连接服务器超时!")));
  scheduler.advance(1);
  EXPECT_TRUE(shown(gbk(u8"连接服务器超时!")));
  EXPECT_FALSE(socket.isOpen());
  EXPECT_TRUE(session.canLogin());
  // The answer that comes after the time-out is dropped: no connection, no message.
  endLookup(true);
  EXPECT_FALSE(server.accept(std::chrono::milliseconds(0)));
  EXPECT_FALSE(shown(gbk(u8"与服务器建立连接成功!")));
  EXPECT_FALSE(shown(gbk(u8"连接错误!")));
}

TEST_F(NameLookupTest, LateAnswerWithinTheTimeOutConnects) {
  startLookup();
  scheduler.advance(40000);
  names.answer(true);
  // accept() is polled without waiting, so the client's side of the reactor keeps turning between
  // tries.
  ASSERT_TRUE(reactor.runUntil([&] { return server.accept(std::chrono::milliseconds(0)); }));
  ASSERT_TRUE(reactor.runUntil([&] { return shown(gbk(u8"与服务器建立连接成功!")); }));
  session.SendCommand("look", false);
  ASSERT_TRUE(reactor.runUntil([&] { return server.received().find("look\r\n") != std::string::npos; }));
}

TEST_F(NameLookupTest, UnknownNameIsAConnectionError) {
  startLookup();
  endLookup(false);
  EXPECT_TRUE(shown(gbk(u8"连接错误!")));
  EXPECT_TRUE(shown(gbk(u8"与服务器的连接已经断开!")));
  EXPECT_FALSE(socket.isOpen());
}

TEST_F(NameLookupTest, ReconnectIsBoundedByTheTimeOutToo) {
  startLookup();
  endLookup(false);
  // Destroyed before the fixture's socket; its destructor frees the lookup still held at the end
  // of the test.
  HeldNameServer silent;
  socket.setEndpointResolver(silent.resolver());
  ASSERT_TRUE(session.ConnectToServer(true));
  ASSERT_TRUE(reactor.runUntil([&] { return silent.asked() == 1; }));
  scheduler.advance(50000);
  EXPECT_TRUE(shown(gbk(u8"连接服务器超时!")));
  EXPECT_FALSE(socket.isOpen());
}

TEST(NameLookupOwnerTest, SocketDestroyedWhileItsLookupRunsIsLeftSafely) {
  test::PollReactor reactor;
  HeldNameServer names;
  int connects = 0;
  {
    SessionSocket socket{reactor};
    // Counts events of every kind, so zero at the end means that nothing at all was reported.
    socket.setEventSink([&](SocketEvent, int, std::string_view) { ++connects; });
    socket.setEndpointResolver(names.resolver());
    ASSERT_EQ(socket.start("slow.example", 4000), SessionTransport::StartResult::Started);
    ASSERT_TRUE(reactor.runUntil([&] { return names.asked() == 1; }));
  }
  EXPECT_TRUE(reactor.empty()) << "the destroyed socket watches nothing";
  names.answer(true);
  ASSERT_TRUE(reactor.runUntil([&] { return names.lookupsEnded(); }));
  reactor.runOnce(0);
  EXPECT_EQ(connects, 0);
}

}  // namespace
}  // namespace velko
