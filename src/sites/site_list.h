#pragma once
// The site list "mud.dat": section "mud" with "mudnum" and the entries
// "mud0", "mud1", ... ("name;host:port"), and one section per site named
// after its game name. Read and written key by key through IniFile, so keys
// and sections that we do not use survive, and nothing is ever deleted.

#include <string>
#include <string_view>
#include <vector>

#include "sites/site_encoding.h"

namespace velko {

class IniFile;
class IniValues;
struct SiteRecord;

struct SiteEntry {
  std::string name;            // game name; the site's section
  std::string address;         // "host:port"
  std::string support;         // "支持" when the site speaks our protocol
  std::string title;           // names the character's files
  std::string idPrompt;        // "in_id"
  std::string passwordPrompt;  // "in_pwd"
  std::string intro;           // description; line breaks are CR LF here
  int frameStart = 25;         // "cmd_sprb"
  int frameEnd = 26;           // "cmd_spre"
  bool savePassword = false;   // "SavePwd"
  bool autoStart = false;      // "AutoStart"
  SiteEncoding encoding = SiteEncoding::Gbk;  // "encoding": "GBK" (also when missing) or "UTF-8"
  bool tls = false;            // "tls": connect with TLS ("1"); the trusted certificate is not kept here

  bool supported() const;
};

// The selection dialog and the editor read missing keys with different defaults.
enum class SiteListView { Selection, Editor };

inline constexpr const char* kExampleSiteName = "Ulmaren";
inline constexpr const char* kExampleSiteAddress = "127.0.0.1:6716";

const std::string& SupportText();            // "支持"
const std::string& DefaultIdPrompt();        // the name prompt of most games
const std::string& DefaultPasswordPrompt();  // their password prompt
// The bundled demo world, as "装入例子" fills it and as the list holds it
// when "mud.dat" has no first entry.
SiteEntry ExampleSite();

// "intro" holds its line breaks as the four characters \r\n.
std::string EncodeIntro(std::string_view text);
std::string DecodeIntro(std::string_view value);

// The usual decimal conversion: blanks, a sign, leading digits; none gives 0.
int DecimalValue(std::string_view text);

class SiteList {
 public:
  explicit SiteList(IniFile& file) : m_file(file) {}

  // The sites in list order; entries without ";" are skipped.
  std::vector<SiteEntry> read(SiteListView view) const;
  // SaveSiteList: "mudnum", the entries and every site's keys. Sections of
  // removed sites and entries numbered past "mudnum" stay in the file.
  bool SaveSiteList(const std::vector<SiteEntry>& sites);

  IniFile& file() { return m_file; }

 private:
  static void readSection(const IniValues& file, SiteEntry& entry, SiteListView view);

  IniFile& m_file;
};

// LoadSiteDetails: the site's section into the record (title, prompts, frame
// bytes, SavePwd, AutoStart, encoding, tls and the trusted fingerprint). A value longer than its field is cut at a
// character boundary; the dialogs refuse such values before they get here.
void LoadSiteDetails(const IniFile& siteList, std::string_view name, SiteRecord& site);

// Keeps the certificate the player trusts for the site as its "tls_fingerprint".
bool StoreTrustedFingerprint(IniFile& siteList, std::string_view name, const std::string& fingerprint);

// The first field of the entry that does not fit its SiteRecord field, as
// the message that says so; empty when everything fits.
std::string SiteFieldTooLong(const SiteEntry& entry);

}  // namespace velko
