#pragma once
// The dialog "代理服务器设置" without its widgets: what it opens with, the
// checks of its boxes and what confirming does (the record, the file in its
// key order, the socket).

#include <functional>
#include <optional>
#include <string>

#include "net/proxy_settings.h"

namespace velko {

class IniFile;
class SecretStore;
class UserInterface;
struct SiteRecord;

struct ProxySettingsBoxes {
  std::string host;
  std::string port;  // as typed
  int type = 0;      // the radio buttons None, SOCKS4, SOCKS4A, SOCKS5, HTTP 1.1
  std::string user;
  std::string password;
  bool auth = false;
};

class ProxySettingsForm {
 public:
  static const std::string& Title();
  static const std::string& HelpText();

  // `apply` is the frame's ApplyProxySettings; `secrets` takes the password
  // when it answers (see WriteProxySettings).
  ProxySettingsForm(SiteRecord& site, IniFile& velkoset, std::string passwordKey, SecretStore& secrets,
                    UserInterface& ui, std::function<void()> apply);
  // Without a secret store: the password is written encoded.
  ProxySettingsForm(SiteRecord& site, IniFile& velkoset, std::string passwordKey, UserInterface& ui,
                    std::function<void()> apply);

  // The boxes filled from the current settings.
  ProxySettingsBoxes open() const;
  // "确定(&O)": false with a prompt shown when a box is refused (the dialog
  // stays open); else the settings change, are written and applied.
  bool confirm(const ProxySettingsBoxes& boxes);
  // The refusal for the boxes, or nothing.
  std::optional<std::string> check(const ProxySettingsBoxes& boxes) const;

 private:
  SiteRecord& m_site;
  IniFile& m_velkoset;
  std::string m_passwordKey;
  SecretStore& m_secrets;
  UserInterface& m_ui;
  std::function<void()> m_apply;
};

}  // namespace velko
