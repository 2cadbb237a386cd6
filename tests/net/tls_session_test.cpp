// TLS sessions against a TLS server in the test's process: the checks of the
// server certificate and what the player is told when one fails, reads and
// writes larger than a TLS record or the socket, trusting one certificate for
// the site, and the handshake after a real proxy's.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/certificate_trust.h"
#include "net/proxy_real_servers.h"
#include "net/session.h"
#include "net/session_fakes.h"
#include "net/session_log.h"
#include "net/session_socket.h"
#include "net/session_test_server.h"
#include "net/tls_test_server.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/poll_reactor.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "support/test_certificates.h"

namespace velko {
namespace {

using test::TestCertificate;

// One authority for the whole program, in SSL_CERT_FILE: the client trusts
// what it issued and nothing else the test makes.
const test::TestAuthority& authority() {
  static test::TempDir dir;
  static const test::TestAuthority made;
  static const bool trusted = made.trustThrough(dir.path() / "authority.pem");
  EXPECT_TRUE(trusted);
  return made;
}

// The client side: a session over the real socket, for a site that asks for TLS.
struct TlsClient {
  TlsClient(test::PollReactor& reactor, const std::string& host, int port) : socket(reactor) {
    site.tls = true;
    site.name = "Tls";
    site.address = host + ":" + std::to_string(port);
    site.frameStartByte = 25;
    site.frameEndByte = 26;
    login.answer = {host, static_cast<unsigned>(port), "guest", "secret", LoginMode::Login};
    log.Start();
  }
  std::string screen() const { return terminal.screen() + terminal.queue; }
  bool shows(const std::string& text) const { return screen().find(text) != std::string::npos; }

  test::TempDir dir;
  IniFile profile{dir.path() / "Velko.ini"};
  IniFile siteList{dir.path() / "mud.dat"};
  SiteRecord site;
  test::ManualScheduler scheduler;
  SessionSocket socket;
  test::RecordingTerminal terminal;
  SessionLog log{profile, dir.path(), "VelkoLog.txt", true};
  test::ScriptedLogin login;
  Session session{socket, terminal, scheduler, site, log, login};
};

const std::string& connectedLine() { return gbk(u8"与服务器建立连接成功!"); }

struct CheckCase {
  const char* name;
  std::function<TestCertificate()> certificate;
  std::string host;
  // The site's trusted fingerprint, made from the certificate's own ("AB:CD:...").
  std::function<std::string(const std::string&)> trusted;
  const char8_t* refusal;  // null: the connection plays
};

std::vector<CheckCase> checkCases() {
  auto issued = [](const std::string& name, test::Validity v = {}) {
    return [name, v] { return authority().issue(name, v); };
  };
  auto selfSigned = [] { return test::selfSignedCertificate("localhost"); };
  auto none = [](const std::string&) { return std::string(); };
  auto itself = [](const std::string& own) { return own; };
  // Written by hand: lower case, blanks for the colons.
  auto itselfByHand = [](std::string own) {
    for (char& ch : own) ch = ch == ':' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return own;
  };
  // The same but for its last digit.
  auto another = [](std::string own) {
    own.back() = own.back() == '0' ? '1' : '0';
    return own;
  };
  return {
      {"IssuedForTheName", issued("localhost"), "localhost", none, nullptr},
      {"SelfSigned", selfSigned, "localhost", none, u8"证书不受信任"},
      {"SelfSignedTrustedByItsFingerprint", selfSigned, "localhost", itself, nullptr},
      {"SelfSignedTrustedByItsFingerprintWrittenByHand", selfSigned, "localhost", itselfByHand, nullptr},
      {"SelfSignedWithAnotherTrustedFingerprint", selfSigned, "localhost", another, u8"证书不受信任"},
      {"IssuedForAnotherName", issued("other.example"), "localhost", none, u8"证书的主机名不符"},
      {"IssuedForAnotherNameTrustedByItsFingerprint", issued("other.example"), "localhost", itself, nullptr},
      {"IssuedForTheNameReachedByAddress", issued("localhost"), "127.0.0.1", none, u8"证书的主机名不符"},
      {"Expired", issued("localhost", {-3 * 86400, -86400}), "localhost", none, u8"证书已过期"},
      {"NotYetValid", issued("localhost", {86400, 2 * 86400}), "localhost", none, u8"TLS握手失败: "},
  };
}

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class TlsCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TlsCheckTest, TheCertificateDecidesWhetherTheSessionPlays) {
  const CheckCase& c = GetParam();
  authority();
  test::PollReactor reactor;
  const TestCertificate certificate = c.certificate();
  test::TlsTestServer server(reactor, certificate);
  ASSERT_NE(server.port(), 0);
  TlsClient client(reactor, c.host, server.port());
  client.site.tlsFingerprint = c.trusted(certificate.fingerprint);
  ASSERT_TRUE(client.session.ConnectToServer(false));

  if (c.refusal != nullptr) {
    ASSERT_TRUE(reactor.runUntil([&] { return client.shows(gbk(u8"连接错误!")) && client.shows(gbk(c.refusal)); }))
        << client.screen();
    EXPECT_FALSE(client.shows(connectedLine()));
    EXPECT_FALSE(client.session.IsConnected());
    EXPECT_FALSE(server.handshaken());
    EXPECT_EQ(server.received(), "");
    return;
  }
  ASSERT_TRUE(reactor.runUntil([&] { return client.shows(connectedLine()) && server.handshaken(); }))
      << client.screen();
  server.send(gbk(u8"欢迎来到加密的世界。") + "\r\n");
  ASSERT_TRUE(reactor.runUntil([&] { return client.shows(gbk(u8"欢迎来到加密的世界。")); })) << client.screen();
  client.session.SendCommand("look", false);
  ASSERT_TRUE(reactor.runUntil([&] { return server.received() == "look\r\n"; })) << server.received();

  client.session.Disconnect();
  EXPECT_TRUE(reactor.runUntil([&] { return server.peerClosed(); }));
}

INSTANTIATE_TEST_SUITE_P(Certificates, TlsCheckTest, ::testing::ValuesIn(checkCases()),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(TlsSession, APlainServerIsAFailedHandshakeAndGetsNothingInTheClear) {
  test::PollReactor reactor;
  test::SessionTestServer server;
  // An address, not a name: the name lookup would need the reactor to run
  // before the blocking accept below.
  TlsClient client(reactor, "127.0.0.1", server.port());
  ASSERT_TRUE(client.session.ConnectToServer(false));
  ASSERT_TRUE(server.accept());
  server.send("Welcome to a plain game.\r\n");
  ASSERT_TRUE(reactor.runUntil([&] { return client.shows(gbk(u8"TLS握手失败: ")); })) << client.screen();
  EXPECT_FALSE(client.shows(connectedLine()));
  EXPECT_FALSE(client.shows("Welcome"));
  // Only the client's TLS greeting went out, and no login.
  EXPECT_EQ(server.received().find("guest"), std::string::npos);
  EXPECT_EQ(server.received().substr(0, 1), "\x16");
}

// What the session relies on: no read longer than 4,096 bytes, although a
// TLS record holds up to 16 KiB and OpenSSL keeps the rest of one it read;
// and everything written arrives, though the socket takes only part at once.
TEST(TlsSession, LargeReadsAndWritesArriveWholeInBoundedReads) {
  authority();
  test::PollReactor reactor;
  test::TlsTestServer server(reactor, authority().issue("localhost"));
  SessionSocket socket(reactor);
  std::string got;
  std::size_t largestRead = 0;
  int connected = 0;
  socket.setEventSink([&](SocketEvent event, int, std::string_view data) {
    if (event == SocketEvent::Connected) ++connected;
    if (event != SocketEvent::Data) return;
    largestRead = std::max(largestRead, data.size());
    got.append(data);
  });
  socket.setTls({true, ""});
  ASSERT_EQ(socket.start("localhost", server.port()), SessionTransport::StartResult::Started);
  ASSERT_TRUE(reactor.runUntil([&] { return connected == 1 && server.handshaken(); }));

  std::string block;
  for (int i = 0; block.size() < 50000; ++i) block += std::to_string(i) + ",";
  server.send(block);
  ASSERT_TRUE(reactor.runUntil([&] { return got.size() >= block.size(); }));
  EXPECT_EQ(got, block);
  EXPECT_LE(largestRead, static_cast<std::size_t>(SessionSocket::readSize));

  std::string written;
  for (int i = 0; i < 3; ++i) {
    const std::string part(300000, static_cast<char>('a' + i));
    ASSERT_EQ(socket.send(part), static_cast<int>(part.size()));
    written += part;
  }
  ASSERT_TRUE(reactor.runUntil([&] { return server.received().size() >= written.size(); }));
  EXPECT_TRUE(server.received() == written);
}

// OpenSSL writes with write(): on a reset connection that raises SIGPIPE,
// which would end the whole client, where a plain socket's send does not.
TEST(TlsSession, AResetConnectionEndsTheSessionNotTheProcess) {
  authority();
  test::PollReactor reactor;
  test::TlsTestServer server(reactor, authority().issue("localhost"));
  TlsClient client(reactor, "localhost", server.port());
  ASSERT_TRUE(client.session.ConnectToServer(false));
  ASSERT_TRUE(reactor.runUntil([&] { return client.shows(connectedLine()) && server.handshaken(); }));
  server.reset();
  for (int i = 0; i < 3; ++i) client.session.SendCommand("look", false);
  ASSERT_TRUE(reactor.runUntil([&] { return !client.session.IsConnected(); })) << client.screen();
  EXPECT_TRUE(client.shows(gbk(u8"与服务器的连接已经断开!"))) << client.screen();
}

struct TrustCase {
  const char* name;
  MessageResult answer;
};

void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.name; }

class TlsTrustTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(TlsTrustTest, TheRefusedCertificateCanBeTrustedForTheSite) {
  const TrustCase& c = GetParam();
  test::PollReactor reactor;
  const TestCertificate certificate = test::selfSignedCertificate("localhost");
  test::TlsTestServer server(reactor, certificate);
  TlsClient client(reactor, "localhost", server.port());
  test::RecordingUserInterface ui;
  ui.messageAnswers.push_back(c.answer);
  CertificateTrust trust(ui, client.siteList, client.site);
  client.session.seams().trustCertificate = [&](const TlsRefusal& r) { return trust.ask(r); };
  ASSERT_TRUE(client.session.ConnectToServer(false));
  ASSERT_TRUE(reactor.runUntil([&] { return !ui.messages().empty(); })) << client.screen();
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0].caption, gbk(u8"信任此证书"));
  EXPECT_NE(ui.calls[0].text.find(certificate.fingerprint), std::string::npos) << ui.calls[0].text;
  EXPECT_NE(ui.calls[0].text.find(gbk(u8"证书不受信任")), std::string::npos);

  if (c.answer == MessageResult::No) {
    // A reconnection would have opened the socket before the question returned.
    EXPECT_FALSE(client.socket.isOpen());
    EXPECT_EQ(client.site.tlsFingerprint, "");
    EXPECT_EQ(client.siteList.getString("Tls", "tls_fingerprint", "-"), "-");
    EXPECT_FALSE(client.session.IsConnected());
    return;
  }
  // Trusted, the same certificate plays at once, and the site keeps it.
  ASSERT_TRUE(reactor.runUntil([&] { return client.shows(connectedLine()) && server.handshaken(); }))
      << client.screen();
  EXPECT_EQ(server.accepted(), 2);
  EXPECT_EQ(client.site.tlsFingerprint, certificate.fingerprint);
  IniFile again(client.dir.path() / "mud.dat");
  EXPECT_EQ(again.getString("Tls", "tls_fingerprint", ""), certificate.fingerprint);
  client.session.SendCommand("look", false);
  EXPECT_TRUE(reactor.runUntil([&] { return server.received().find("look\r\n") != std::string::npos; }));
}

INSTANTIATE_TEST_SUITE_P(Answers, TlsTrustTest,
                         ::testing::Values(TrustCase{"Yes", MessageResult::Yes}, TrustCase{"No", MessageResult::No}),
                         [](const ::testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

struct ProxyCase {
  const char* name;
  std::function<std::unique_ptr<test::RealProxy>()> start;
  int type;
};

void PrintTo(const ProxyCase& c, std::ostream* out) { *out << c.name; }

class TlsProxyTest : public ::testing::TestWithParam<ProxyCase> {};

// The TLS handshake starts where the proxy's ends: after the SOCKS grant, or
// after the HTTP reply's empty line.
TEST_P(TlsProxyTest, TheHandshakeRunsThroughTheProxy) {
  const ProxyCase& c = GetParam();
  std::unique_ptr<test::RealProxy> proxy = c.start();
  if (!proxy->missing().empty()) GTEST_SKIP() << proxy->missing();
  ASSERT_TRUE(proxy->failure().empty()) << proxy->failure();
  authority();
  test::PollReactor reactor;
  test::TlsTestServer server(reactor, authority().issue("localhost"));
  TlsClient client(reactor, "localhost", server.port());
  client.socket.SetProxy(c.type, "127.0.0.1", proxy->port());
  ASSERT_TRUE(client.session.ConnectToServer(false));
  ASSERT_TRUE(reactor.runUntil([&] { return client.shows(connectedLine()) && server.handshaken(); },
                               std::chrono::seconds(10)))
      << client.screen();
  server.send("hello through the proxy\r\n");
  ASSERT_TRUE(reactor.runUntil([&] { return client.shows("hello through the proxy"); }, std::chrono::seconds(10)));
  client.session.SendCommand("look", false);
  EXPECT_TRUE(reactor.runUntil([&] { return server.received() == "look\r\n"; }, std::chrono::seconds(10)));
}

INSTANTIATE_TEST_SUITE_P(
    Distribution, TlsProxyTest,
    ::testing::Values(ProxyCase{"DanteSocks5", [] { return test::RealProxy::Dante(); }, 3},
                      ProxyCase{"TinyproxyHttp", [] { return test::RealProxy::Tinyproxy("", ""); }, 4}),
    [](const ::testing::TestParamInfo<ProxyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko
