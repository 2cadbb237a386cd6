#pragma once
// Trusting one certificate for one site: after a refused certificate the
// player is shown its SHA-256 fingerprint and asked "信任此证书"; yes keeps the
// fingerprint in the site's section of "mud.dat" and in the current site, so
// that exactly this certificate is accepted for this site from then on.

#include <string>

#include "net/tls_refusal.h"

namespace velko {

class IniFile;
class UserInterface;
struct SiteRecord;

class CertificateTrust {
 public:
  CertificateTrust(UserInterface& ui, IniFile& siteList, SiteRecord& site);

  // True when the player trusted the refused certificate (and it is stored).
  bool ask(const TlsRefusal& refusal);

  // The question's text (GBK).
  static std::string questionText(const std::string& host, const TlsRefusal& refusal);

 private:
  UserInterface& m_ui;
  IniFile& m_siteList;
  SiteRecord& m_site;
};

}  // namespace velko
