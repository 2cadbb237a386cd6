#include "net/proxy_settings.h"

#include "common/gbk.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/proxy_password.h"
#include "net/proxy_socket.h"
#include "platform/secret_store.h"
#include "sites/site_record.h"

namespace velko {

ProxySettings ReadProxySettings(const IniFile& ini, std::string_view passwordKey, SecretStore& secrets) {
  const ProxySettings defaults;
  ProxySettings s;
  s.host = ini.getString(kProxySection, "host", defaults.host, kMaxProxyText + 1);
  s.user = ini.getString(kProxySection, "user", defaults.user, kMaxProxyText + 1);
  // Fetched without the length limit of host and user, because the encoded form is longer than the
  // password; the cut to 39 bytes comes after decoding. With no key in the file the default "*"
  // stays.
  std::optional<std::string> stored = ini.find(kProxySection, "pswd");
  if (stored) {
    std::string password = LoadProxyPassword(*stored, passwordKey, secrets);
    s.password = gbktext::truncate(password, kMaxProxyText);
  }
  s.port = ini.getInt(kProxySection, "port", defaults.port);
  s.type = ini.getInt(kProxySection, "type", defaults.type);
  s.auth = ini.getInt(kProxySection, "auth", defaults.auth);
  return s;
}

bool WriteProxySettings(IniFile& ini, std::string_view passwordKey, SecretStore& secrets,
                        const ProxySettings& settings) {
  ini.holdWrites();  // one save for the whole section
  bool ok = ini.writeString(kProxySection, "host", settings.host);
  // The write stands before "&& ok" so that one failed key does not skip the ones after it.
  ok = ini.writeString(kProxySection, "user", settings.user) && ok;
  ok = ini.writeString(kProxySection, "pswd", StoreProxyPassword(settings.password, passwordKey, secrets)) && ok;
  ok = ini.writeInt(kProxySection, "port", settings.port) && ok;
  ok = ini.writeInt(kProxySection, "type", settings.type) && ok;
  ok = ini.writeInt(kProxySection, "auth", settings.auth) && ok;
  // releaseWrites() comes first for the same reason: after a failed key, "ok &&" would skip it and
  // leave the writes held.
  return ini.releaseWrites() && ok;
}

ProxySettings ReadProxySettings(const IniFile& ini, std::string_view passwordKey) {
  return ReadProxySettings(ini, passwordKey, NoSecretStore::instance());
}

bool WriteProxySettings(IniFile& ini, std::string_view passwordKey, const ProxySettings& settings) {
  return WriteProxySettings(ini, passwordKey, NoSecretStore::instance(), settings);
}

ProxySettings ProxySettingsOf(const SiteRecord& site) {
  ProxySettings s;
  s.host = site.proxyHost.str();
  s.user = site.proxyUser.str();
  s.password = site.proxyPassword.str();
  s.port = site.proxyPort;
  s.type = site.proxyType;
  s.auth = site.proxyAuth;
  return s;
}

// Checks no lengths itself: texts from the dialog have passed CheckProxyTextLengths before they
// get here.
void StoreProxySettings(const ProxySettings& settings, SiteRecord& site) {
  site.proxyHost = settings.host;
  site.proxyUser = settings.user;
  site.proxyPassword = settings.password;
  site.proxyPort = settings.port;
  site.proxyType = settings.type;
  site.proxyAuth = settings.auth;
}

void LoadProxySettings(const IniFile& velkoset, std::string_view passwordKey, SecretStore& secrets, SiteRecord& site) {
  StoreProxySettings(ReadProxySettings(velkoset, passwordKey, secrets), site);
}

void LoadProxySettings(const IniFile& velkoset, std::string_view passwordKey, SiteRecord& site) {
  LoadProxySettings(velkoset, passwordKey, NoSecretStore::instance(), site);
}

void ApplyProxySettings(const SiteRecord& site, ProxySocket& socket) {
  const std::string& host = site.proxyHost.str();
  const int port = site.proxyPort;
  switch (site.proxyType) {
    case 0:
      socket.SetNoProxy();
      break;
    case 1:
    case 2:
      socket.SetProxy(site.proxyType, host, port);
      break;
    case 3:
    case 4:
      // Only the value 1 logs on. The overload without credentials also turns off a logon set
      // earlier, though the socket keeps the old user and password.
      if (site.proxyAuth == 1) {
        socket.SetProxy(site.proxyType, host, port, site.proxyUser.str(), site.proxyPassword.str());
      } else {
        socket.SetProxy(site.proxyType, host, port);
      }
      break;
    default:
      break;  // a damaged type leaves the socket as it was
  }
}

std::optional<std::string> CheckProxyTextLengths(const ProxySettings& settings) {
  // Sizes count bytes, not characters: 20 Chinese characters in GBK are 40 bytes and are refused,
  // 19 pass. Only the first text that is too long is reported.
  if (settings.host.size() > kMaxProxyText) return gbk(u8"代理服务器IP不能超过39个字节!");
  if (settings.user.size() > kMaxProxyText) return gbk(u8"用户名不能超过39个字节!");
  if (settings.password.size() > kMaxProxyText) return gbk(u8"密码不能超过39个字节!");
  return std::nullopt;
}

}  // namespace velko
