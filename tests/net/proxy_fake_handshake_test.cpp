// Handshakes against in-test fake proxies that say what real proxies never
// do: replies in single bytes, refusals, odd address types, garbage, closes.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "net/proxy_test_support.h"

namespace velko::test {
namespace {

// Built from numbers because the messages contain zero bytes, at which a plain literal turned into
// a string would end.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Target 127.0.0.1:4000 as the requests carry it.
const std::string kPortBytes = bytes({0x0F, 0xA0});
const std::string kAddressBytes = bytes({127, 0, 0, 1});
// Stands for the first text after the handshake; where it is joined to a proxy's reply, the client
// must split the two at the right byte.
const std::string kGameText = "Welcome, traveller.\r\n";

// One exchange: expect holds only what is new in this step, and the test adds it to what was sent
// before.
struct Step {
  std::string expect;  // what the client must have sent at this point
  std::string reply;   // the fake's answer
  bool drip = false;   // answer one byte at a time, letting the client read each
};

enum class Outcome { Success, Failure };

// type is the number given to SetProxy; by the requests below 1 is SOCKS4, 2 SOCKS4a, 3 SOCKS5 and
// 4 HTTP CONNECT. With nameKnownHere false the local lookup fails, so the request has to carry the
// host name itself.
struct FakeCase {
  const char* name;
  int type;
  bool logon;
  bool nameKnownHere;
  std::vector<Step> steps;
  bool closeAfterSteps;
  Outcome outcome;
};

std::string socks5Reply10() { return bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90}); }

// Its length, 11, is written out in the SOCKS5 request by name below; change both together.
const std::string kByName = std::string("mud.example");

std::vector<FakeCase> fakeCases() {
  const std::string socks5Connect = bytes({5, 1, 0, 1}) + kAddressBytes + kPortBytes;
  // Address type 3 puts a length byte before the name, where type 1 has four address bytes.
  const std::string socks5ConnectByName = bytes({5, 1, 0, 3, 11}) + kByName + kPortBytes;
  // Version 1 of the login message, then user and password, each after its own length byte.
  const std::string login = bytes({1, 4}) + "user" + bytes({6}) + "secret";
  const std::string httpPlain = "CONNECT 127.0.0.1:4000 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\n\r\n";
  // With a logon the same credentials go out in two header fields, and the whole request is
  // compared byte for byte, so the order of the fields counts too.
  const std::string httpLogon =
      "CONNECT 127.0.0.1:4000 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\n"
      "Authorization: Basic dXNlcjpzZWNyZXQ=\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n";
  // A SOCKS4 reply is 8 bytes: a zero, the code (90 grants, 91 rejects) and six more bytes.
  const std::string granted = bytes({0, 90, 0, 0, 0, 0, 0, 0});
  return {
      {"Socks4Granted", 1, false, true,
       {{bytes({4, 1}) + kPortBytes + kAddressBytes + bytes({0}), granted + kGameText}}, false, Outcome::Success},
      {"Socks4aGrantedByName", 2, false, false,
       {{bytes({4, 1}) + kPortBytes + bytes({0, 0, 0, 1, 0}) + kByName + bytes({0}), granted + kGameText}}, false,
       Outcome::Success},
      {"Socks4aWithAKnownAddressSendsTheAddress", 2, false, true,
       {{bytes({4, 1}) + kPortBytes + kAddressBytes + bytes({0}), granted + kGameText}}, false, Outcome::Success},
      {"Socks4GrantedInSingleBytes", 1, false, true,
       {{bytes({4, 1}) + kPortBytes + kAddressBytes + bytes({0}), granted, true}}, false, Outcome::Success},
      {"Socks4Rejected91", 1, false, true,
       {{bytes({4, 1}) + kPortBytes + kAddressBytes + bytes({0}), bytes({0, 91, 0, 0, 0, 0, 0, 0})}}, false,
       Outcome::Failure},
      {"Socks4ReplyVersionNotZero", 1, false, true,
       {{bytes({4, 1}) + kPortBytes + kAddressBytes + bytes({0}), bytes({4, 90, 0, 0, 0, 0, 0, 0})}}, false,
       Outcome::Failure},
      {"Socks4ClosedAfterHalfAReply", 1, false, true,
       {{bytes({4, 1}) + kPortBytes + kAddressBytes + bytes({0}), bytes({0, 90, 0})}}, true, Outcome::Failure},
      {"Socks5NoAuth", 3, false, true,
       {{bytes({5, 1, 0}), bytes({5, 0})}, {socks5Connect, socks5Reply10() + kGameText}}, false, Outcome::Success},
      {"Socks5ByName", 3, false, false,
       {{bytes({5, 1, 0}), bytes({5, 0})}, {socks5ConnectByName, socks5Reply10() + kGameText}}, false,
       Outcome::Success},
      // Logon offered, no authentication chosen: straight to the connection request.
      {"Socks5LogonOfferedProxyChoosesNone", 3, true, true,
       {{bytes({5, 2, 2, 0}), bytes({5, 0})}, {socks5Connect, socks5Reply10() + kGameText}}, false,
       Outcome::Success},
      {"Socks5WithLogin", 3, true, true,
       {{bytes({5, 2, 2, 0}), bytes({5, 2})}, {login, bytes({1, 0})}, {socks5Connect, socks5Reply10() + kGameText}},
       false, Outcome::Success},
      {"Socks5AllInSingleBytes", 3, true, true,
       {{bytes({5, 2, 2, 0}), bytes({5, 2}), true},
        {login, bytes({1, 0}), true},
        {socks5Connect, socks5Reply10(), true}},
       false, Outcome::Success},
      // Address type 3 with a 10-byte name: complete after 17 bytes, the game text after it stays.
      {"Socks5ReplyWithANameAddress", 3, false, true,
       {{bytes({5, 1, 0}), bytes({5, 0})},
        {socks5Connect, bytes({5, 0, 0, 3, 10}) + "proxy.host" + bytes({0x1F, 0x90}) + kGameText}},
       false, Outcome::Success},
      {"Socks5ReplyWithAnIpv6Address", 3, false, true,
       {{bytes({5, 1, 0}), bytes({5, 0})},
        {socks5Connect, bytes({5, 0, 0, 4}) + std::string(15, '\0') + bytes({1, 0x1F, 0x90}) + kGameText}},
       false, Outcome::Success},
      {"Socks5Ipv6ReplyInSingleBytes", 3, false, true,
       {{bytes({5, 1, 0}), bytes({5, 0})},
        {socks5Connect, bytes({5, 0, 0, 4}) + std::string(15, '\0') + bytes({1, 0x1F, 0x90}), true}},
       false, Outcome::Success},
      {"Socks5NoAcceptableMethod", 3, true, true, {{bytes({5, 2, 2, 0}), bytes({5, 0xFF})}}, false, Outcome::Failure},
      {"Socks5AsksForLoginNobodyGave", 3, false, true, {{bytes({5, 1, 0}), bytes({5, 2})}}, false, Outcome::Failure},
      {"Socks5MethodReplyWrongVersion", 3, false, true, {{bytes({5, 1, 0}), bytes({4, 0})}}, false, Outcome::Failure},
      {"Socks5LoginRefused", 3, true, true, {{bytes({5, 2, 2, 0}), bytes({5, 2})}, {login, bytes({1, 1})}}, false,
       Outcome::Failure},
      {"Socks5ConnectionRefused", 3, false, true,
       {{bytes({5, 1, 0}), bytes({5, 0})}, {socks5Connect, bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}}, false,
       Outcome::Failure},
      {"Socks5ReplyWrongVersion", 3, false, true,
       {{bytes({5, 1, 0}), bytes({5, 0})}, {socks5Connect, bytes({0, 0, 0, 1, 0, 0, 0, 0, 0, 0})}}, false,
       Outcome::Failure},
      {"Socks5ClosedAfterGreeting", 3, false, true, {{bytes({5, 1, 0}), ""}}, true, Outcome::Failure},
      {"Socks5ClosedInsideTheReply", 3, false, true,
       {{bytes({5, 1, 0}), bytes({5, 0})}, {socks5Connect, bytes({5, 0, 0, 1, 127, 0})}}, true, Outcome::Failure},
      {"Socks5Garbage", 3, false, true, {{bytes({5, 1, 0}), "HTTP/1.1 400 Bad Request\r\n\r\n"}}, false,
       Outcome::Failure},
      {"HttpPlain200ThenGameText", 4, false, true,
       {{httpPlain, "HTTP/1.1 200 Connection established\r\n\r\n" + kGameText}}, false, Outcome::Success},
      {"HttpWithLogon", 4, true, true, {{httpLogon, "HTTP/1.0 200 OK\r\nProxy-agent: fake\r\n\r\n" + kGameText}},
       false, Outcome::Success},
      {"HttpReplyInSingleBytes", 4, false, true, {{httpPlain, "HTTP/1.1 200 OK\r\n\r\n", true}}, false,
       Outcome::Success},
      {"Http407", 4, true, true, {{httpLogon, "HTTP/1.1 407 Proxy Authentication Required\r\n"}}, false,
       Outcome::Failure},
      {"HttpGarbage", 4, false, true, {{httpPlain, "SSH-2.0-OpenSSH_9.2\r\n"}}, false, Outcome::Failure},
      {"HttpClosedMidReply", 4, false, true, {{httpPlain, "HTTP/1.1 200 OK\r\n"}}, true, Outcome::Failure},
      {"HttpEndlessHeader", 4, false, true,
       {{httpPlain, "HTTP/1.1 200 OK\r\n" + std::string(20000, 'x')}}, false, Outcome::Failure},
  };
}

class FakeProxyTest : public ::testing::TestWithParam<FakeCase> {
 protected:
  // Lets the client take what has arrived, without waiting for anything in particular.
  void spin() {
    // A few short turns instead of runUntil, for moments when there may be no visible change to
    // wait for.
    for (int i = 0; i < 3; ++i) reactor.runOnce(5);
  }

  PollReactor reactor;
};

// Plays one row: wait for each request, compare it, answer, perhaps close, then check either the
// failure or the open connection. Client and proxy share one reactor, so neither moves unless the
// test turns it.
TEST_P(FakeProxyTest, RunsTheConversation) {
  const FakeCase& c = GetParam();
  LoopbackPeer proxy(reactor);
  RecordingSocket socket(reactor);
  if (c.logon) {
    socket.SetProxy(c.type, "127.0.0.1", proxy.port(), "user", "secret");
  } else {
    socket.SetProxy(c.type, "127.0.0.1", proxy.port());
  }
  // Only rows that need the name at the proxy get a failing resolver; the others connect to an
  // address in figures.
  if (!c.nameKnownHere) socket.setNameResolver([](const std::string&, std::uint32_t&) { return false; });
  const std::string target = c.nameKnownHere ? "127.0.0.1" : kByName;
  ASSERT_TRUE(socket.Connect(target, 4000));

  std::string expected;
  for (const Step& step : c.steps) {
    expected += step.expect;
    // A failure also ends the wait, so a client that gives up early shows at once as a mismatch in
    // the comparison below.
    ASSERT_TRUE(reactor.runUntil([&] { return proxy.received().size() >= expected.size() || socket.failures > 0; }))
        << "the client never sent its request";
    // The whole stream is compared, which also catches extra bytes sent ahead of a reply.
    ASSERT_EQ(proxy.received(), expected);
    if (step.drip) {
      for (char byte : step.reply) {
        proxy.send(std::string(1, byte));
        // Without turns between the bytes they could arrive together, and the client's handling of
        // partial replies would go untested.
        spin();
      }
    } else {
      proxy.send(step.reply);
    }
  }
  if (c.closeAfterSteps) proxy.closeConnection();

  if (c.outcome == Outcome::Failure) {
    ASSERT_TRUE(reactor.runUntil([&] { return socket.failures > 0; })) << "no OnProxyFailure";
    EXPECT_EQ(socket.failures, 1);
    // The socket must already be closed when the failure is reported, not some time later.
    EXPECT_TRUE(socket.closedAtFailure);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.connects, std::vector<int>{0}) << "only the connection to the proxy";
    // A proxy that hangs up during the handshake is reported as a proxy failure, not as a close.
    EXPECT_TRUE(socket.closes.empty());
    EXPECT_TRUE(socket.received.empty());
    EXPECT_EQ(proxy.received(), expected) << "nothing more after the failure";
    return;
  }

  ASSERT_TRUE(reactor.runUntil([&] { return socket.handshakeDone(); }));
  // SOCKS raise OnConnect a second time on success; HTTP does not.
  EXPECT_EQ(socket.connects, c.type == 4 ? std::vector<int>{0} : (std::vector<int>{0, 0}));
  EXPECT_EQ(socket.failures, 0);
  // Rows whose last reply has no game text, such as the single-byte ones, get it now, as a
  // separate send.
  if (c.steps.back().reply.find(kGameText) == std::string::npos) proxy.send(kGameText);
  // Exact equality shows both that no game text was lost and that no byte of the proxy's reply
  // reached the owner.
  ASSERT_TRUE(reactor.runUntil([&] { return socket.received == kGameText; }))
      << "the owner got [" << socket.received << "]";
  ASSERT_EQ(socket.Send("look\r\n", 6), 6);
  // Once the handshake is over, what the owner sends goes through unchanged, right after the last
  // request.
  ASSERT_TRUE(reactor.runUntil([&] { return proxy.received() == expected + "look\r\n"; }));
}

// The row names become test names, so googletest needs them unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Proxies, FakeProxyTest, ::testing::ValuesIn(fakeCases()),
                         [](const ::testing::TestParamInfo<FakeCase>& info) { return std::string(info.param.name); });

class FakeProxyDetailTest : public ::testing::Test {
 protected:
  void spin() {
    for (int i = 0; i < 3; ++i) reactor.runOnce(5);
  }
  PollReactor reactor;
};

TEST_F(FakeProxyDetailTest, Socks5ConnectionRequestFollowsOnlyTheSecondByteOfTheMethodReply) {
  LoopbackPeer proxy(reactor);
  RecordingSocket socket(reactor);
  socket.SetProxy(3, "127.0.0.1", proxy.port());
  ASSERT_TRUE(socket.Connect("127.0.0.1", 4000));
  // The greeting without a logon is 5 1 0: version, one method, no authentication.
  ASSERT_TRUE(reactor.runUntil([&] { return proxy.received().size() == 3; }));
  proxy.send(bytes({5}));
  spin();
  EXPECT_EQ(proxy.received().size(), 3u) << "a request after half a method reply";
  proxy.send(bytes({0}));
  // 13 is the 3 bytes of the greeting plus the 10 of the connection request.
  ASSERT_TRUE(reactor.runUntil([&] { return proxy.received().size() == 13; }));
  EXPECT_EQ(proxy.received().substr(3), bytes({5, 1, 0, 1}) + kAddressBytes + kPortBytes);
}

TEST_F(FakeProxyDetailTest, SendAndReceiveWouldBlockDuringTheHandshake) {
  LoopbackPeer proxy(reactor);
  RecordingSocket socket(reactor);
  socket.SetProxy(3, "127.0.0.1", proxy.port());
  ASSERT_TRUE(socket.Connect("127.0.0.1", 4000));
  ASSERT_TRUE(reactor.runUntil([&] { return proxy.received().size() == 3; }));
  char buffer[16];
  // The connection to the proxy is up by now, but the owner must not write into the handshake or
  // read from it.
  EXPECT_EQ(socket.Send("look\r\n", 6), -1);
  EXPECT_EQ(socket.lastError(), EWOULDBLOCK);
  EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
  EXPECT_EQ(socket.lastError(), EWOULDBLOCK);
  spin();
  EXPECT_EQ(proxy.received().size(), 3u) << "a command sent during the handshake is lost, not queued";
}

// The SOCKS4 request has room for an address only, so a failed lookup ends the attempt before the
// proxy is contacted: accepts() stays 0. The SOCKS4a and SOCKS5 rows by name go on after the same
// failed lookup.
TEST_F(FakeProxyDetailTest, Socks4CannotNameAnUnknownHost) {
  LoopbackPeer proxy(reactor);
  RecordingSocket socket(reactor);
  socket.SetProxy(1, "127.0.0.1", proxy.port());
  socket.setNameResolver([](const std::string&, std::uint32_t&) { return false; });
  // The name is looked up off the user-interface thread; its failure is a connect error.
  ASSERT_TRUE(socket.Connect(kByName, 4000));
  ASSERT_TRUE(reactor.runUntil([&] { return !socket.connects.empty(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{EINVAL});
  EXPECT_EQ(socket.lastError(), EINVAL);
  spin();
  EXPECT_EQ(proxy.accepts(), 0);
  EXPECT_EQ(socket.failures, 0);
}

// A refused connection to the proxy comes through OnConnect with its error code; OnProxyFailure is
// for a handshake that went wrong after connecting.
TEST_F(FakeProxyDetailTest, UnreachableProxyIsAConnectError) {
  RecordingSocket socket(reactor);
  socket.SetProxy(3, "127.0.0.1", freeLoopbackPort(), "user", "secret");
  ASSERT_TRUE(socket.Connect("127.0.0.1", 4000));
  ASSERT_TRUE(reactor.runUntil([&] { return !socket.connects.empty(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{ECONNREFUSED});
  EXPECT_TRUE(socket.handshakeDone()) << "the owner must see the error";
  EXPECT_EQ(socket.failures, 0);
  socket.Close();
}

TEST_F(FakeProxyDetailTest, CloseDuringTheHandshakeReturnsToIdle) {
  LoopbackPeer proxy(reactor);
  RecordingSocket socket(reactor);
  socket.SetProxy(4, "127.0.0.1", proxy.port());
  ASSERT_TRUE(socket.Connect("127.0.0.1", 4000));
  ASSERT_TRUE(reactor.runUntil([&] { return !proxy.received().empty(); }));
  socket.Close();
  // This reply would have completed the handshake; after Close() it must raise neither a second
  // connect nor a failure.
  proxy.send("HTTP/1.1 200 OK\r\n\r\n");
  spin();
  EXPECT_FALSE(socket.isOpen());
  EXPECT_EQ(socket.failures, 0);
  EXPECT_EQ(socket.connects, std::vector<int>{0});
}

TEST_F(FakeProxyDetailTest, SettingsStayAcrossConnectionsAndTheShortSetterKeepsTheLogin) {
  LoopbackPeer proxy(reactor);
  RecordingSocket socket(reactor);
  socket.SetProxy(3, "127.0.0.1", proxy.port(), "user", "secret");
  socket.SetProxy(3, "127.0.0.1", proxy.port());  // logon off, user and password kept
  socket.SetProxy(9, "10.0.0.1", 1);              // not a proxy type: ignored
  ASSERT_TRUE(socket.Connect("127.0.0.1", 4000));
  ASSERT_TRUE(reactor.runUntil([&] { return proxy.received().size() == 3; }));
  // One method offered instead of two (5 2 2 0) shows that the logon is off.
  EXPECT_EQ(proxy.received(), bytes({5, 1, 0}));
  EXPECT_EQ(socket.proxyType(), 3);
  socket.Close();
  ASSERT_TRUE(socket.Connect("127.0.0.1", 4000));
  // The second Connect greets the same proxy without a new SetProxy, so Close() has not cleared
  // the settings.
  ASSERT_TRUE(reactor.runUntil([&] { return proxy.accepts() == 2 && proxy.received().size() == 3; }));
  socket.SetNoProxy();
  EXPECT_EQ(socket.proxyType(), 0);
}

}  // namespace
}  // namespace velko::test
