// The whole client playing the demo world over TLS: through its TLS port
// directly and through a real SOCKS5 proxy, and the refusals the player sees
// (a certificate no store trusts, one for another host name), with the
// question whether to trust the refused certificate for the site.
//
// The client's trust store is a certificate authority made for these tests
// and given through SSL_CERT_FILE, the way OpenSSL lets a user replace the
// system's store: the demo world then shows a certificate the client trusts
// for "localhost" (issued by that authority), and the same certificate is
// the one whose host name does not match when the client connects to
// 127.0.0.1. Trusting by fingerprint alone could not show the host-name check,
// since a trusted fingerprint accepts its certificate whatever the checks say.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <filesystem>
#include <functional>
#include <fstream>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "e2e/demo_world.h"
#include "e2e/running_client.h"
#include "net/session.h"
#include "net/proxy_real_servers.h"
#include "platform/qt/qt_text.h"
#include "sites/site_list.h"
#include "support/temp_dir.h"
#include "support/test_certificates.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

const test::TestAuthority& authority() {
  static test::TempDir dir;
  static const test::TestAuthority made;
  static const bool trusted = made.trustThrough(dir.path() / "authority.pem");
  EXPECT_TRUE(trusted);
  return made;
}

bool anyLineHas(const RunningClient& client, const std::string& text) {
  for (const std::string& line : client.plainRingLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string lastLines(const RunningClient& client) {
  std::string out;
  const std::vector<std::string> lines = client.plainRingLines();
  for (std::size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
  return out;
}

class TlsPlay : public ::testing::Test {
 protected:
  // The world's TLS port with the authority's certificate for "localhost",
  // or with the one it makes itself.
  void startWorld(bool issuedCertificate) {
    QStringList options{"--tls-port", "0"};
    if (issuedCertificate) {
      ASSERT_TRUE(authority().issue("localhost").write(dir.path() / "localhost"));
      options << "--tls-cert" << QString::fromStdString((dir.path() / "localhost.crt").string()) << "--tls-key"
              << QString::fromStdString((dir.path() / "localhost.key").string());
    }
    world = std::make_unique<DemoWorld>(dir.path() / "world", options);
    ASSERT_NE(world->tlsPort(), 0) << "the demo world did not start with a TLS port";
    ASSERT_TRUE(createCharacter(world->port(), "tester", "pw1234", gbk(u8"测试")));
  }
  // The client of a TLS site at host:tlsPort, through a SOCKS5 proxy when proxyPort is set;
  // `modal` is the dialog the test waits for, known before the connection can raise it.
  void startClient(const std::string& host, int proxyPort = 0, std::function<bool(QWidget*)> modal = {}) {
    const fs::path folder = dir.path() / "client";
    fs::create_directories(folder);
    const std::string address = host + ":" + std::to_string(world->tlsPort());
    std::ofstream(folder / "mud.dat", std::ios::binary)
        << "[mud]\r\nmudnum=1\r\nmud0=Ulmaren;" << address << "\r\n[Ulmaren]\r\ntitle=Ulmaren\r\nsupport="
        << SupportText() << "\r\ntls=1\r\n";
    if (proxyPort != 0)
      std::ofstream(folder / "velkoset.ini", std::ios::binary)
          << "[PROXYSET]\r\nhost=127.0.0.1\r\nport=" << proxyPort << "\r\ntype=3\r\nauth=0\r\n";
    client = std::make_unique<RunningClient>(
        folder, "", LoginAnswer{"tester", "pw1234", host, static_cast<unsigned>(world->tlsPort()), false});
    if (modal) client->expectModal(std::move(modal));
    ASSERT_TRUE(client->startAndLogIn());
  }
  // Logged in by the auto-login, a command and the world's answer.
  void play() {
    ASSERT_TRUE(waitUntil([&] { return anyLineHas(*client, gbk(u8"欢迎回来")); }, 3 * kWaitMs)) << lastLines(*client);
    client->typeLine("say hello");
    ASSERT_TRUE(waitUntil([&] { return anyLineHas(*client, gbk(u8"你说道：hello")); })) << lastLines(*client);
  }

  test::TempDir dir;
  std::unique_ptr<DemoWorld> world;
  std::unique_ptr<RunningClient> client;
};

TEST_F(TlsPlay, PlaysDirectly) {
  authority();
  startWorld(true);
  startClient("localhost");
  play();
  EXPECT_TRUE(client->ringHasLine(gbk(u8"与服务器建立连接成功!")));
  EXPECT_EQ(client->unexpectedDialogs(), std::vector<std::string>{});
}

TEST_F(TlsPlay, PlaysThroughASocks5Proxy) {
  std::unique_ptr<test::RealProxy> proxy = test::RealProxy::Microsocks("", "");
  if (!proxy->missing().empty()) GTEST_SKIP() << proxy->missing();
  ASSERT_TRUE(proxy->failure().empty()) << proxy->failure();
  authority();
  startWorld(true);
  startClient("localhost", proxy->port());
  ASSERT_EQ(client->app().site().proxyType, 3);
  play();
  EXPECT_EQ(client->unexpectedDialogs(), std::vector<std::string>{});
}

struct RefusalCase {
  const char* name;
  bool issuedCertificate;
  std::string host;
  const char8_t* refusal;
  bool trust;  // the player's answer to "信任此证书"
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class TlsRefusal : public TlsPlay, public ::testing::WithParamInterface<RefusalCase> {};

// Refused, nothing reaches the world (the session never connects, so the
// auto-login sends nothing); the player is asked, with the fingerprint, and
// a certificate trusted for the site plays at once.
TEST_P(TlsRefusal, IsShownAndTheCertificateCanBeTrusted) {
  const RefusalCase& c = GetParam();
  authority();
  startWorld(c.issuedCertificate);
  std::vector<std::string> atQuestion;
  std::string question;
  const auto expect = [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->windowTitle() != QStringLiteral(u"信任此证书")) return false;
    question = fromQString(box->text());
    atQuestion = client->plainRingLines();
    box->button(c.trust ? QMessageBox::Yes : QMessageBox::No)->click();
    return true;
  };
  startClient(c.host, 0, expect);
  ASSERT_TRUE(waitUntil([&] { return !question.empty(); }, 2 * kWaitMs)) << lastLines(*client);
  EXPECT_NE(question.find("SHA-256"), std::string::npos) << question;
  auto shown = [&](const std::string& text) {
    return std::find(atQuestion.begin(), atQuestion.end(), text) != atQuestion.end();
  };
  EXPECT_TRUE(shown(gbk(u8"连接错误!")));
  EXPECT_TRUE(shown(gbk(c.refusal)));
  EXPECT_FALSE(shown(gbk(u8"与服务器建立连接成功!")));
  EXPECT_FALSE(anyLineHas(*client, gbk(u8"您的英文名字")));

  if (c.trust) {
    play();
    IniFile siteList(dir.path() / "client" / "mud.dat");
    const std::string kept = siteList.getString("Ulmaren", "tls_fingerprint", "");
    EXPECT_EQ(kept.size(), 95u) << kept;
    EXPECT_NE(question.find(kept), std::string::npos);
  } else {
    EXPECT_FALSE(client->app().session()->IsConnected());
  }
  EXPECT_EQ(client->unexpectedDialogs(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Certificates, TlsRefusal,
                         ::testing::Values(RefusalCase{"SelfMadeIsNotTrusted", false, "localhost", u8"证书不受信任", true},
                                           RefusalCase{"AnotherHostName", true, "127.0.0.1", u8"证书的主机名不符", false}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko::e2e
