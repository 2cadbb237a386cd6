/*
 * Turns a refused certificate into a yes-or-no question and records a yes in two places: the
 * current site in memory and the site list under the site's name.
 */
#include "net/certificate_trust.h"

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"
#include "sites/site_list.h"
#include "sites/site_record.h"

namespace velko {

// Keeps references only, so all three objects must outlive this one.
CertificateTrust::CertificateTrust(UserInterface& ui, IniFile& siteList, SiteRecord& site)
    : m_ui(ui), m_siteList(siteList), m_site(site) {}

std::string CertificateTrust::questionText(const std::string& host, const TlsRefusal& refusal) {
  return gbk(u8"服务器 ") + host + gbk(u8" 的证书没有通过检查: ") + TlsRefusalText(refusal) + "\n\n" +
         gbk(u8"证书的 SHA-256 指纹:") + "\n" + refusal.fingerprint + "\n\n" +
         gbk(u8"信任此证书吗? 以后这个站点出示同一张证书时就直接连接。");
}

bool CertificateTrust::ask(const TlsRefusal& refusal) {
  // A refusal for another reason offers no certificate to trust, so the player is not asked.
  if (!refusal.certificateRefused()) return false;
  if (!m_ui.question(questionText(m_site.address.str(), refusal), gbk(u8"信任此证书"))) return false;
  m_site.tlsFingerprint = refusal.fingerprint;
  // A site list that cannot be written still trusts the certificate for this run.
  StoreTrustedFingerprint(m_siteList, m_site.name.str(), refusal.fingerprint);
  return true;
}

}  // namespace velko
