/*
 * Turns the settings dialog's boxes into proxy settings and back. Opening reads the record, not
 * the file. Confirming checks the boxes first and then changes the record, writes the file and
 * runs the apply callback, so a refused box leaves all three untouched.
 */
#include "net/proxy_settings_form.h"

#include "common/text_codec.h"
#include "net/login_form.h"
#include "platform/secret_store.h"
#include "platform/user_interface.h"
#include "sites/site_record.h"

namespace velko {

const std::string& ProxySettingsForm::Title() { return gbk(u8"代理服务器设置"); }

const std::string& ProxySettingsForm::HelpText() { return gbk(u8"请在上面输入相应的数据选择相应的选项 "); }

// Site, file, secret store and user interface are held by reference and must outlive the form; key
// and callback are its own.
ProxySettingsForm::ProxySettingsForm(SiteRecord& site, IniFile& velkoset, std::string passwordKey,
                                     SecretStore& secrets, UserInterface& ui, std::function<void()> apply)
    : m_site(site),
      m_velkoset(velkoset),
      m_passwordKey(std::move(passwordKey)),
      m_secrets(secrets),
      m_ui(ui),
      m_apply(std::move(apply)) {}

ProxySettingsForm::ProxySettingsForm(SiteRecord& site, IniFile& velkoset, std::string passwordKey, UserInterface& ui,
                                     std::function<void()> apply)
    : ProxySettingsForm(site, velkoset, std::move(passwordKey), NoSecretStore::instance(), ui, std::move(apply)) {}

ProxySettingsBoxes ProxySettingsForm::open() const {
  ProxySettings s = ProxySettingsOf(m_site);
  return ProxySettingsBoxes{s.host, std::to_string(s.port), s.type, s.user, s.password, s.auth == 1};
}

std::optional<std::string> ProxySettingsForm::check(const ProxySettingsBoxes& boxes) const {
  if (!ParsePortText(boxes.port)) return gbk(u8"端口必须是0到65535之间的整数!");
  // Port and type keep their defaults here, since the length check reads only the three texts.
  ProxySettings s;
  s.host = boxes.host;
  s.user = boxes.user;
  s.password = boxes.password;
  return CheckProxyTextLengths(s);
}

bool ProxySettingsForm::confirm(const ProxySettingsBoxes& boxes) {
  if (std::optional<std::string> refusal = check(boxes)) {
    m_ui.messageBox(*refusal, Title(), MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  ProxySettings s;
  s.host = boxes.host;
  // check() has already parsed this same text, so the optional holds a value.
  s.port = static_cast<int>(*ParsePortText(boxes.port));
  s.type = boxes.type;
  s.user = boxes.user;
  s.password = boxes.password;
  s.auth = boxes.auth ? 1 : 0;
  // The record changes before the file is written: if the write fails, the user is told, but the
  // new settings are still applied for this run and the result is true.
  StoreProxySettings(s, m_site);
  if (!WriteProxySettings(m_velkoset, m_passwordKey, m_secrets, s)) {
    m_ui.messageBox(gbk(u8"无法写入设置文件 velkoset.ini!"), Title(), MessageButtons::Ok, MessageIcon::Error);
  }
  if (m_apply) m_apply();
  return true;
}

}  // namespace velko
