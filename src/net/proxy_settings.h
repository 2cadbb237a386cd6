#pragma once
// The program's one set of proxy settings: section "PROXYSET" of
// "velkoset.ini", kept in the SiteRecord for the run and handed to the
// session's socket.

#include <optional>
#include <string>
#include <string_view>

namespace velko {

class IniFile;
class ProxySocket;
class SecretStore;
struct SiteRecord;

struct ProxySettings {
  std::string host = "127.0.0.1";
  int port = 8080;
  int type = 0;  // 0 none, 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP 1.1
  std::string user = "brenmar";
  std::string password = "*";  // the placeholder of a file that has none
  int auth = 0;                // 1: log on at the proxy (SOCKS5 and HTTP 1.1)
};

inline constexpr const char* kProxySection = "PROXYSET";
// Host, user and password fit the record's 40-byte fields.
inline constexpr std::size_t kMaxProxyText = 39;

// `velkoset` is the settings file "velkoset.ini"; `passwordKey` comes from
// ProxyPasswordKey(store.ReadRegValue(kProxyKeyValueName)); `secrets` is the
// desktop's secret store (see proxy_password.h for the password's forms).
// Reads the keys in the order host, user, pswd, port, type, auth.
ProxySettings ReadProxySettings(const IniFile& velkoset, std::string_view passwordKey, SecretStore& secrets);
// Writes them in the same order, the numbers with "%d" and the password in
// the secret store with only its marker in the file, or encoded when no store
// takes it. False when the file cannot be written.
bool WriteProxySettings(IniFile& velkoset, std::string_view passwordKey, SecretStore& secrets,
                        const ProxySettings& settings);
// The same without a secret store: the password always in its encoded form.
ProxySettings ReadProxySettings(const IniFile& velkoset, std::string_view passwordKey);
bool WriteProxySettings(IniFile& velkoset, std::string_view passwordKey, const ProxySettings& settings);

ProxySettings ProxySettingsOf(const SiteRecord& site);
void StoreProxySettings(const ProxySettings& settings, SiteRecord& site);
// Start-up: the file into the record.
void LoadProxySettings(const IniFile& velkoset, std::string_view passwordKey, SecretStore& secrets, SiteRecord& site);
void LoadProxySettings(const IniFile& velkoset, std::string_view passwordKey, SiteRecord& site);

// Configures the socket by type; a type outside 0 to 4 changes nothing.
void ApplyProxySettings(const SiteRecord& site, ProxySocket& socket);

// The refusal of a host, user or password over 39 bytes, or nothing.
std::optional<std::string> CheckProxyTextLengths(const ProxySettings& settings);

}  // namespace velko
