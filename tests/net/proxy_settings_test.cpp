// The "PROXYSET" keys, the password at rest, ApplyProxySettings and the
// settings dialog's model.
#include "net/proxy_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/proxy_password.h"
#include "net/proxy_settings_form.h"
#include "net/proxy_test_support.h"
#include "sites/site_record.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProxySettingsTest : public ::testing::Test {
 protected:
  ProxySettingsTest() : velkoset(dir.path() / "velkoset.ini") {}
  TempDir dir;
  IniFile velkoset;
  const std::string key = ProxyPasswordKey("");
};

TEST_F(ProxySettingsTest, DefaultsWithoutAFile) {
  ProxySettings s = ReadProxySettings(velkoset, key);
  EXPECT_EQ(s.host, "127.0.0.1");
  EXPECT_EQ(s.port, 8080);
  EXPECT_EQ(s.type, 0);
  EXPECT_EQ(s.user, "brenmar");
  EXPECT_EQ(s.password, "*");
  EXPECT_EQ(s.auth, 0);
}

TEST_F(ProxySettingsTest, WritesTheKeysInOrderAndNeverThePasswordInTheClear) {
  ProxySettings s{"proxy.example", 1080, 3, "mudder", "Tr0ub4dor", 1};
  ASSERT_TRUE(WriteProxySettings(velkoset, key, s));
  std::string text = fileText(velkoset.path());
  EXPECT_EQ(text.find("Tr0ub4dor"), std::string::npos) << text;
  std::size_t host = text.find("host="), user = text.find("user="), pswd = text.find("pswd="),
              port = text.find("port=1080"), type = text.find("type=3"), auth = text.find("auth=1");
  ASSERT_NE(auth, std::string::npos) << text;
  EXPECT_LT(host, user);
  EXPECT_LT(user, pswd);
  EXPECT_LT(pswd, port);
  EXPECT_LT(port, type);
  EXPECT_LT(type, auth);
  EXPECT_EQ(text.substr(pswd + 5, kProxyPasswordMarker.size()), kProxyPasswordMarker);

  ProxySettings back = ReadProxySettings(velkoset, key);
  EXPECT_EQ(back.host, s.host);
  EXPECT_EQ(back.port, s.port);
  EXPECT_EQ(back.type, s.type);
  EXPECT_EQ(back.user, s.user);
  EXPECT_EQ(back.password, s.password);
  EXPECT_EQ(back.auth, s.auth);
}

TEST_F(ProxySettingsTest, APlainPasswordOfAnOlderFileIsStillRead) {
  std::ofstream(velkoset.path(), std::ios::binary) << "[PROXYSET]\r\nhost=10.1.1.1\r\npswd=plainold\r\ntype=4\r\n";
  ProxySettings s = ReadProxySettings(velkoset, key);
  EXPECT_EQ(s.password, "plainold");
  EXPECT_EQ(s.host, "10.1.1.1");
  EXPECT_EQ(s.type, 4);
}

TEST_F(ProxySettingsTest, OverlongValuesInTheFileAreCutToTheField) {
  std::ofstream(velkoset.path(), std::ios::binary) << "[PROXYSET]\r\nhost=" << std::string(60, 'h') << "\r\n";
  EXPECT_EQ(ReadProxySettings(velkoset, key).host, std::string(39, 'h'));
}

TEST(ProxyPasswordTest, RoundTripsAndHidesThePassword) {
  const std::string passwords[] = {"", "a", "aaaa", "p@ss:word", gbk(u8"口令密码"), std::string(39, 'z')};
  for (const std::string& key : {std::string(kDefaultProxyPasswordKey), std::string("another key")}) {
    for (const std::string& p : passwords) {
      std::string stored = EncodeProxyPassword(p, key);
      EXPECT_EQ(stored.rfind(kProxyPasswordMarker, 0), 0u);
      if (!p.empty()) {
        EXPECT_EQ(stored.find(p), std::string::npos);
      }
      EXPECT_EQ(DecodeProxyPassword(stored, key), p);
    }
  }
  // Repeated characters do not show as repeated digits.
  std::string stored = EncodeProxyPassword("aaaa", kDefaultProxyPasswordKey);
  EXPECT_NE(stored.substr(5, 2), stored.substr(7, 2));
}

TEST(ProxyPasswordTest, DamagedOrPlainValuesComeBackUnchanged) {
  for (const std::string value : {"plain", "~vk1~ABC", "~vk1~ZZ", "~vk"}) {
    EXPECT_EQ(DecodeProxyPassword(value, kDefaultProxyPasswordKey), value);
  }
}

TEST(ProxyPasswordTest, KeySettingFallsBackToTheDefault) {
  EXPECT_EQ(ProxyPasswordKey(""), kDefaultProxyPasswordKey);
  EXPECT_EQ(ProxyPasswordKey("bad\x01key"), kDefaultProxyPasswordKey);
  EXPECT_EQ(ProxyPasswordKey(std::string(65, 'k')), kDefaultProxyPasswordKey);
  EXPECT_EQ(ProxyPasswordKey("my own key"), "my own key");
}

// A socket that tells which setter ran, by what its next Connect sends.
class ApplyProxySettingsTest : public ::testing::Test {
 protected:
  std::string firstRequest(SiteRecord& site) {
    site.proxyHost = "127.0.0.1";
    site.proxyPort = proxy.port();
    ApplyProxySettings(site, socket);
    if (socket.proxyType() == 0) return "direct";
    int accepts = proxy.accepts();
    EXPECT_TRUE(socket.Connect("127.0.0.1", 4000));
    EXPECT_TRUE(reactor.runUntil([&] { return proxy.accepts() > accepts && !proxy.received().empty(); }));
    std::string request = proxy.received();
    socket.Close();
    return request;
  }
  PollReactor reactor;
  LoopbackPeer proxy{reactor};
  RecordingSocket socket{reactor};
};

TEST_F(ApplyProxySettingsTest, ConfiguresTheSocketByType) {
  SiteRecord site;
  site.proxyUser = "mudder";
  site.proxyPassword = "s3cret";
  struct Case {
    int type, auth;
    std::string start;
  };
  const Case cases[] = {
      {0, 0, "direct"},
      {1, 1, std::string("\x04\x01", 2)},
      {2, 0, std::string("\x04\x01", 2)},
      {3, 0, std::string("\x05\x01\x00", 3)},
      {3, 1, std::string("\x05\x02\x02\x00", 4)},
      {4, 0, "CONNECT 127.0.0.1:4000 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\n\r\n"},
      {4, 1, "CONNECT 127.0.0.1:4000 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\nAuthorization: Basic bXVkZGVyOnMzY3JldA=="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.auth);
    site.proxyType = c.type;
    site.proxyAuth = c.auth;
    std::string request = firstRequest(site);
    EXPECT_EQ(request.substr(0, c.start.size()), c.start);
    EXPECT_EQ(socket.proxyType(), c.type);
  }
}

TEST_F(ApplyProxySettingsTest, ATypeOutsideZeroToFourChangesNothing) {
  SiteRecord site;
  site.proxyType = 3;
  firstRequest(site);
  site.proxyType = 7;
  EXPECT_EQ(firstRequest(site), std::string("\x05\x01\x00", 3)) << "still SOCKS5";
  EXPECT_EQ(socket.proxyType(), 3);
}

class ProxySettingsFormTest : public ProxySettingsTest {
 protected:
  ProxySettingsFormTest() {
    StoreProxySettings(ProxySettings{}, site);
  }
  SiteRecord site;
  RecordingUserInterface ui;
  int applied = 0;
  ProxySettingsForm form{site, velkoset, key, ui, [this] { ++applied; }};
};

TEST_F(ProxySettingsFormTest, OpensWithTheCurrentSettingsAndConfirmsIntoRecordFileAndSocket) {
  ProxySettingsBoxes boxes = form.open();
  EXPECT_EQ(boxes.host, "127.0.0.1");
  EXPECT_EQ(boxes.port, "8080");
  EXPECT_EQ(boxes.type, 0);
  EXPECT_FALSE(boxes.auth);
  boxes = {"proxy.example", "3128", 4, "mudder", "s3cret", true};
  ASSERT_TRUE(form.confirm(boxes));
  EXPECT_EQ(site.proxyHost.str(), "proxy.example");
  EXPECT_EQ(site.proxyPort, 3128);
  EXPECT_EQ(site.proxyType, 4);
  EXPECT_EQ(site.proxyAuth, 1);
  EXPECT_EQ(site.proxyPassword.str(), "s3cret");
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(ReadProxySettings(velkoset, key).password, "s3cret");
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(ProxySettingsFormTest, RefusesOverlongTextsAndBadPortsAndChangesNothing) {
  struct Case {
    const char* name;
    ProxySettingsBoxes boxes;
  };
  const Case cases[] = {
      {"host", {std::string(40, 'h'), "1080", 3, "u", "p", false}},
      {"user", {"h", "1080", 3, std::string(40, 'u'), "p", true}},
      {"password", {"h", "1080", 3, "u", std::string(40, 'p'), true}},
      {"password of 20 characters", {"h", "1080", 3, "u", gbk(u8"一二三四五六七八九十一二三四五六七八九十"), true}},
      {"port", {"h", "10x80", 3, "u", "p", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.calls.clear();
    EXPECT_FALSE(form.confirm(c.boxes));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "message");
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(site.proxyHost.str(), "127.0.0.1");
    EXPECT_FALSE(std::filesystem::exists(velkoset.path()));
  }
  // 39 bytes fit.
  EXPECT_TRUE(form.confirm({std::string(39, 'h'), "1080", 3, std::string(39, 'u'), std::string(39, 'p'), true}));
}

}  // namespace
}  // namespace velko::test
