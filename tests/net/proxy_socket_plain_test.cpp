// The socket without a proxy: connect, both directions, close, refusal.
#include <gtest/gtest.h>

#include <cerrno>

#include "net/proxy_test_support.h"

namespace velko::test {
namespace {

// Drives a ProxySocket without a proxy against a loopback peer, all on the fixture's one poll
// loop. Each test makes a call, then runs the reactor until a recorded callback or the peer's
// state shows the effect. The recorded lists are then checked for both the error values and the
// number of callbacks.
class PlainSocketTest : public ::testing::Test {
 protected:
  PollReactor reactor;
};

TEST_F(PlainSocketTest, CarriesAConversationBothWaysAndReportsTheServersClose) {
  ScriptedGameServer server(reactor);
  RecordingSocket socket(reactor);
  socket.SetNoProxy();
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.port()));
  ASSERT_TRUE(reactor.runUntil([&] { return !socket.connects.empty(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{0});
  EXPECT_TRUE(socket.handshakeDone());

  // TCP may deliver the greeting in pieces, so the wait is for the whole text, not for the first
  // bytes.
  ASSERT_TRUE(reactor.runUntil([&] { return socket.received == ScriptedGameServer::greeting(); }));
  ASSERT_EQ(socket.Send("look\r\n", 6), 6);
  ASSERT_TRUE(reactor.runUntil(
      [&] { return socket.received == ScriptedGameServer::greeting() + ScriptedGameServer::lookAnswer(); }));
  EXPECT_EQ(server.received(), "look\r\n");

  server.closeConnection();
  ASSERT_TRUE(reactor.runUntil([&] { return !socket.closes.empty(); }));
  EXPECT_EQ(socket.closes, std::vector<int>{0});
  EXPECT_EQ(socket.connects.size(), 1u);
  EXPECT_EQ(socket.failures, 0);
}

TEST_F(PlainSocketTest, ResolvesAHostName) {
  ScriptedGameServer server(reactor);
  RecordingSocket socket(reactor);
  // No SetNoProxy() here, so this also relies on a fresh socket connecting directly.
  ASSERT_TRUE(socket.Connect("localhost", server.port()));
  ASSERT_TRUE(reactor.runUntil([&] { return socket.received == ScriptedGameServer::greeting(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{0});
}

TEST_F(PlainSocketTest, RefusedConnectionIsAConnectErrorOnly) {
  RecordingSocket socket(reactor);
  // Connect() returning true only means the attempt began; the refusal arrives later through
  // OnConnect.
  ASSERT_TRUE(socket.Connect("127.0.0.1", freeLoopbackPort()));
  ASSERT_TRUE(reactor.runUntil([&] { return !socket.connects.empty(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{ECONNREFUSED});
  EXPECT_EQ(socket.failures, 0);
  EXPECT_TRUE(socket.closes.empty());
  // Nothing more is reported until the owner closes.
  reactor.runOnce(20);
  EXPECT_EQ(socket.connects.size(), 1u);
  socket.Close();
  EXPECT_FALSE(socket.isOpen());
  // No peer is registered in this test, so an empty reactor shows that Close() removed the
  // socket's own watch.
  EXPECT_TRUE(reactor.empty());
}

TEST_F(PlainSocketTest, RefusesABadPortWithoutStarting) {
  RecordingSocket socket(reactor);
  // 0 and 70000 lie on either side of the valid port range 1 to 65535.
  EXPECT_FALSE(socket.Connect("127.0.0.1", 0));
  EXPECT_EQ(socket.lastError(), EINVAL);
  EXPECT_FALSE(socket.Connect("127.0.0.1", 70000));
  EXPECT_FALSE(socket.isOpen());
}

TEST_F(PlainSocketTest, SendAndReceiveWithoutAConnectionFail) {
  RecordingSocket socket(reactor);
  char buffer[8];
  EXPECT_EQ(socket.Send("x", 1), -1);
  EXPECT_EQ(socket.lastError(), ENOTCONN);
  EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
  EXPECT_EQ(socket.lastError(), ENOTCONN);
}

TEST_F(PlainSocketTest, CloseSilencesTheSocketAndAllowsANewConnect) {
  ScriptedGameServer server(reactor);
  RecordingSocket socket(reactor);
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.port()));
  ASSERT_TRUE(reactor.runUntil([&] { return !socket.received.empty(); }));
  socket.Close();
  EXPECT_FALSE(socket.handshakeDone());
  // Running the loop until the server sees the end also gives a stray OnClose the chance to show
  // up before the next check.
  ASSERT_TRUE(reactor.runUntil([&] { return server.peerClosed(); }));
  EXPECT_TRUE(socket.closes.empty());

  // The recorder appends across connections; without this the second greeting would follow the
  // first and the comparison below could never hold.
  socket.received.clear();
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.port()));
  ASSERT_TRUE(reactor.runUntil([&] { return socket.received == ScriptedGameServer::greeting(); }));
  EXPECT_EQ(socket.connects, (std::vector<int>{0, 0}));
  EXPECT_EQ(server.accepts(), 2);
}

}  // namespace
}  // namespace velko::test
