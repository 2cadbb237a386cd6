// The proxy password's three forms in "pswd" (the secret store's marker, the
// encoded form, a plain value of an older file) with a secret store that
// answers and one that does not.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/proxy_password.h"
#include "net/proxy_settings.h"
#include "net/proxy_settings_form.h"
#include "platform/secret_store.h"
#include "sites/site_record.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace velko::test {
namespace {

// A keyring in memory; `answering` false is a desktop without a secret service.
class FakeSecretStore : public SecretStore {
 public:
  bool storeSecret(const std::string& name, const std::string& secret) override {
    ++calls;
    if (!answering) return false;
    secrets[name] = secret;
    return true;
  }
  std::optional<std::string> loadSecret(const std::string& name) override {
    ++calls;
    if (!answering) return std::nullopt;
    auto found = secrets.find(name);
    if (found == secrets.end()) return std::nullopt;
    return found->second;
  }
  bool removeSecret(const std::string& name) override {
    ++calls;
    if (!answering) return false;
    secrets.erase(name);
    return true;
  }

  bool answering = true;
  int calls = 0;
  std::map<std::string, std::string> secrets;
};

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProxySecretSettingsTest : public ::testing::Test {
 protected:
  ProxySecretSettingsTest() : velkoset(dir.path() / "velkoset.ini") {}
  void writePswd(const std::string& value) {
    std::ofstream(velkoset.path(), std::ios::binary) << "[PROXYSET]\r\nhost=10.1.1.1\r\npswd=" << value << "\r\n";
  }
  std::string storedPswd() const { return velkoset.find(kProxySection, "pswd").value_or("<none>"); }

  TempDir dir;
  IniFile velkoset;
  const std::string key = ProxyPasswordKey("");
  FakeSecretStore secrets;
};

TEST_F(ProxySecretSettingsTest, ReadsEachStoredFormWithAndWithoutAnAnsweringStore) {
  const std::string secretName(kProxyPasswordSecretName);
  struct Case {
    const char* name;
    std::string pswd;
    bool answering;
    bool holdsSecret;
    std::string password;
    bool asksTheStore;
  };
  const Case cases[] = {
      {"marker, store holds it", std::string(kProxyPasswordInStore), true, true, "in-the-keyring", true},
      {"marker, store lost it", std::string(kProxyPasswordInStore), true, false, "", true},
      {"marker, no store answers", std::string(kProxyPasswordInStore), false, true, "", true},
      {"encoded, store answers", EncodeProxyPassword("enc0ded", key), true, true, "enc0ded", false},
      {"encoded, no store", EncodeProxyPassword("enc0ded", key), false, false, "enc0ded", false},
      {"encoded GBK", EncodeProxyPassword(gbk(u8"口令"), key), false, false, gbk(u8"口令"), false},
      {"plain, store answers", "plainold", true, true, "plainold", false},
      {"plain, no store", "plainold", false, false, "plainold", false},
      {"plain that looks like a marker", "~keyring", true, true, "~keyring", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    secrets = FakeSecretStore{};
    secrets.answering = c.answering;
    if (c.holdsSecret) secrets.secrets[secretName] = "in-the-keyring";
    writePswd(c.pswd);
    ProxySettings s = ReadProxySettings(velkoset, key, secrets);
    EXPECT_EQ(s.password, c.password);
    EXPECT_EQ(s.host, "10.1.1.1");
    EXPECT_EQ(secrets.calls > 0, c.asksTheStore);
  }
}

TEST_F(ProxySecretSettingsTest, WritesTheMarkerWhenTheStoreTakesThePasswordElseTheEncodedForm) {
  struct Case {
    const char* name;
    bool answering;
    std::string password;
  };
  const Case cases[] = {
      {"store answers", true, "Tr0ub4dor"},
      {"store answers, GBK", true, gbk(u8"一二三四五六七八九十")},
      {"store answers, empty", true, ""},
      {"no store", false, "Tr0ub4dor"},
      {"no store, GBK", false, gbk(u8"一二三四五六七八九十")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(velkoset.path());
    secrets = FakeSecretStore{};
    secrets.answering = c.answering;
    ProxySettings s{"proxy.example", 1080, 3, "mudder", c.password, 1};
    ASSERT_TRUE(WriteProxySettings(velkoset, key, secrets, s));
    const std::string text = fileText(velkoset.path());
    if (!c.password.empty()) {
      EXPECT_EQ(text.find(c.password), std::string::npos) << text;
    }
    if (c.answering) {
      EXPECT_EQ(storedPswd(), kProxyPasswordInStore);
      EXPECT_EQ(secrets.secrets[std::string(kProxyPasswordSecretName)], c.password);
    } else {
      EXPECT_EQ(storedPswd(), EncodeProxyPassword(c.password, key));
      EXPECT_TRUE(secrets.secrets.empty());
    }
    // The keys keep their order whichever form the password takes.
    EXPECT_LT(text.find("user="), text.find("pswd="));
    EXPECT_LT(text.find("pswd="), text.find("port="));
    EXPECT_EQ(ReadProxySettings(velkoset, key, secrets).password, c.password);
  }
}

TEST_F(ProxySecretSettingsTest, TheFormsFollowTheStoreAcrossRuns) {
  // Written while the keyring answered, read on a run without it: the marker
  // never reaches the proxy as a password.
  ASSERT_TRUE(WriteProxySettings(velkoset, key, secrets, ProxySettings{"h", 1, 3, "u", "s3cret", 1}));
  secrets.answering = false;
  EXPECT_EQ(ReadProxySettings(velkoset, key, secrets).password, "");
  // Saved again without it: the encoded form, readable with or without one.
  ASSERT_TRUE(WriteProxySettings(velkoset, key, secrets, ProxySettings{"h", 1, 3, "u", "n3w", 1}));
  EXPECT_EQ(storedPswd().rfind(kProxyPasswordMarker, 0), 0u);
  secrets.answering = true;
  EXPECT_EQ(ReadProxySettings(velkoset, key, secrets).password, "n3w");
  // Saved with it again: the marker, and the store's value wins over the old one.
  ASSERT_TRUE(WriteProxySettings(velkoset, key, secrets, ProxySettings{"h", 1, 3, "u", "n3wer", 1}));
  EXPECT_EQ(storedPswd(), kProxyPasswordInStore);
  SiteRecord site;
  LoadProxySettings(velkoset, key, secrets, site);
  EXPECT_EQ(site.proxyPassword.str(), "n3wer");
}

TEST_F(ProxySecretSettingsTest, WithoutAStoreTheOlderCallsReadTheMarkerAsNoPassword) {
  writePswd(std::string(kProxyPasswordInStore));
  EXPECT_EQ(ReadProxySettings(velkoset, key).password, "");
}

TEST_F(ProxySecretSettingsTest, TheDialogsConfirmPutsThePasswordInTheStore) {
  SiteRecord site;
  StoreProxySettings(ProxySettings{}, site);
  RecordingUserInterface ui;
  int applied = 0;
  ProxySettingsForm form(site, velkoset, key, secrets, ui, [&] { ++applied; });
  ASSERT_TRUE(form.confirm({"proxy.example", "3128", 4, "mudder", "s3cret", true}));
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(storedPswd(), kProxyPasswordInStore);
  EXPECT_EQ(fileText(velkoset.path()).find("s3cret"), std::string::npos);
  EXPECT_EQ(site.proxyPassword.str(), "s3cret");
  EXPECT_TRUE(ui.calls.empty());

  secrets.answering = false;
  ASSERT_TRUE(form.confirm({"proxy.example", "3128", 4, "mudder", "0ther", true}));
  EXPECT_EQ(DecodeProxyPassword(storedPswd(), key), "0ther");
  EXPECT_TRUE(ui.calls.empty()) << "no store is no error to show";
}

}  // namespace
}  // namespace velko::test
