// Real proxies from the distribution on 127.0.0.1, each carrying a whole
// conversation with a scripted game server that checks what it received.
#include "net/proxy_real_servers.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/text_codec.h"
#include "net/proxy_test_support.h"

namespace velko::test {
namespace {

enum class Outcome { Success, Failure };

struct RealCase {
  const char* name;
  std::function<std::unique_ptr<RealProxy>()> start;
  int type;
  std::string user;  // logon when not empty
  std::string password;
  // The client leaves the name to the proxy (SOCKS4A by name, SOCKS5 type 3).
  bool byName;
  Outcome outcome;
};

std::vector<RealCase> realCases() {
  auto dante = [] { return RealProxy::Dante(); };
  auto microsocks = [] { return RealProxy::Microsocks("", ""); };
  auto microsocksLogin = [] { return RealProxy::Microsocks("mudder", "s3cret"); };
  auto tinyproxy = [] { return RealProxy::Tinyproxy("", ""); };
  auto tinyproxyLogin = [] { return RealProxy::Tinyproxy("mudder", "s3cret"); };
  auto ssh = [] { return RealProxy::SshDynamic(); };
  return {
      {"DanteSocks4", dante, 1, "", "", false, Outcome::Success},
      {"DanteSocks4aWithAnAddress", dante, 2, "", "", false, Outcome::Success},
      {"DanteRefusesSocks4aByName", dante, 2, "", "", true, Outcome::Failure},
      {"DanteSocks5", dante, 3, "", "", false, Outcome::Success},
      {"DanteSocks5ByName", dante, 3, "", "", true, Outcome::Success},
      {"MicrosocksSocks5", microsocks, 3, "", "", false, Outcome::Success},
      {"MicrosocksSocks5ByName", microsocks, 3, "", "", true, Outcome::Success},
      {"MicrosocksLogonOfferedButNotAsked", microsocks, 3, "mudder", "s3cret", false, Outcome::Success},
      {"MicrosocksSocks5Login", microsocksLogin, 3, "mudder", "s3cret", false, Outcome::Success},
      {"MicrosocksSocks5LoginByName", microsocksLogin, 3, "mudder", "s3cret", true, Outcome::Success},
      {"MicrosocksWrongPassword", microsocksLogin, 3, "mudder", "wrong", false, Outcome::Failure},
      {"MicrosocksLoginNotOffered", microsocksLogin, 3, "", "", false, Outcome::Failure},
      {"SshSocks4", ssh, 1, "", "", false, Outcome::Success},
      {"SshSocks4aByName", ssh, 2, "", "", true, Outcome::Success},
      {"SshSocks5", ssh, 3, "", "", false, Outcome::Success},
      {"SshSocks5ByName", ssh, 3, "", "", true, Outcome::Success},
      {"TinyproxyHttp", tinyproxy, 4, "", "", false, Outcome::Success},
      {"TinyproxyHttpBasicAuth", tinyproxyLogin, 4, "mudder", "s3cret", false, Outcome::Success},
      {"TinyproxyWrongPassword", tinyproxyLogin, 4, "mudder", "wrong", false, Outcome::Failure},
      {"TinyproxyNoCredentials", tinyproxyLogin, 4, "", "", false, Outcome::Failure},
  };
}

class RealProxyTest : public ::testing::TestWithParam<RealCase> {
 protected:
  PollReactor reactor;
};

TEST_P(RealProxyTest, CarriesAGameConversation) {
  const RealCase& c = GetParam();
  std::unique_ptr<RealProxy> proxy = c.start();
  if (!proxy->missing().empty()) GTEST_SKIP() << proxy->missing();
  ASSERT_TRUE(proxy->failure().empty()) << proxy->failure();

  ScriptedGameServer server(reactor);
  RecordingSocket socket(reactor);
  if (c.user.empty()) {
    socket.SetProxy(c.type, "127.0.0.1", proxy->port());
  } else {
    socket.SetProxy(c.type, "127.0.0.1", proxy->port(), c.user, c.password);
  }
  // By name the proxy receives the text "127.0.0.1" as a host name and
  // resolves it itself; it never leaves the loopback.
  if (c.byName) socket.setNameResolver([](const std::string&, std::uint32_t&) { return false; });
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.port()));

  if (c.outcome == Outcome::Failure) {
    ASSERT_TRUE(reactor.runUntil([&] { return socket.failures > 0; }, std::chrono::seconds(10)))
        << "no OnProxyFailure";
    EXPECT_EQ(socket.failures, 1);
    EXPECT_TRUE(socket.closedAtFailure);
    EXPECT_EQ(server.accepts(), 0);
    return;
  }

  ASSERT_TRUE(reactor.runUntil([&] { return socket.received == ScriptedGameServer::greeting(); },
                               std::chrono::seconds(10)))
      << "the owner got [" << socket.received << "], failures " << socket.failures;
  EXPECT_EQ(socket.connects, c.type == 4 ? std::vector<int>{0} : (std::vector<int>{0, 0}));
  const std::string say = gbk(u8"说 你好\r\n");
  ASSERT_EQ(socket.Send("look\r\n", 6), 6);
  ASSERT_TRUE(reactor.runUntil(
      [&] { return socket.received == ScriptedGameServer::greeting() + ScriptedGameServer::lookAnswer(); },
      std::chrono::seconds(10)));
  ASSERT_EQ(socket.Send(say.data(), static_cast<int>(say.size())), static_cast<int>(say.size()));
  ASSERT_TRUE(reactor.runUntil([&] { return server.received().size() >= 6 + say.size(); }, std::chrono::seconds(10)));
  EXPECT_EQ(server.received(), "look\r\n" + say);
  EXPECT_EQ(server.accepts(), 1);

  server.closeConnection();
  ASSERT_TRUE(reactor.runUntil([&] { return !socket.closes.empty(); }, std::chrono::seconds(10)));
  EXPECT_EQ(socket.failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Distribution, RealProxyTest, ::testing::ValuesIn(realCases()),
                         [](const ::testing::TestParamInfo<RealCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko::test
