#pragma once
// The one record of the current game site and of the program-wide switches,
// for the whole run. Start-up fills it from the chosen site (or the built-in
// default site) and from the settings; nearly every subsystem reads it.
// Texts keep the widths of the original record so that a value that does not
// fit is cut at a character boundary, never split.

#include <cstdint>
#include <string>

#include "common/fixed_text.h"
#include "sites/site_encoding.h"

namespace velko {

struct SiteRecord {
  FixedText<80> user;            // the character's login name; names its folders below "data" and "qqdat"
  FixedText<40> address;         // "host:port"
  FixedText<40> title;           // game title; names the character's files
  FixedText<80> idPrompt;        // "in_id": text after which the login name is sent
  FixedText<80> passwordPrompt;  // "in_pwd": text after which the password is sent
  FixedText<80> downloadAddress; // "Download"/"DefaultUrl"
  FixedText<40> name;            // game name; the site's section in "mud.dat"
  FixedText<40> proxyHost;
  FixedText<40> proxyUser;
  FixedText<40> proxyPassword;
  std::int32_t proxyPort = 0;
  std::int32_t proxyType = 0;  // 0 none, 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP 1.1
  std::int32_t proxyAuth = 0;
  std::uint16_t hideKeyModifiers = 0;  // "HotKeymod", default 6
  std::uint16_t hideKeyVirtualKey = 0; // "HotKeyvky", default 96
  std::int32_t frameStartByte = 0;     // "cmd_sprb", default 25
  std::int32_t frameEndByte = 0;       // "cmd_spre", default 26
  std::int32_t pMaxLines = 0;          // "iPMaxline", default 1000
  std::int32_t mMaxLines = 0;          // "iMMaxline", default 1000
  std::int32_t protocolSupport = 0;    // set by "suppo" or the selection dialog
  std::int32_t ownGender = 0;          // 1 = male
  std::int32_t savePassword = 0;       // "SavePwd"
  std::int32_t autoStart = 0;          // "AutoStart"
  std::int32_t syntaxSwitch = 0;       // "bCanExplain", default 1 ("语法")
  std::int32_t numberPad = 0;          // "numpadenable", default 0
  std::int32_t defaultListColours = 0; // "bUseDefaultBk", default 0
  std::int32_t easyCommands = 0;       // "bEasyCmd", default 1
  std::int32_t firstWhoQuery = 0;      // set at start-up
  std::int32_t displayOption = 0;
  std::int32_t showAll = 0;            // "bShowAll"
  std::int32_t showAllWindows = 0;     // "bShowAllWin"
  std::int32_t siteSelection = 0;      // "bUsedpelu", default 1
  std::int32_t musicOption = 0;        // "midi" (section "velko"), default 1
  std::int32_t soundOption = 0;        // "wav", default 1
  std::int32_t cacheOption = 0;        // page "程序设置" only, starts 0
  std::int32_t autoPop = 0;            // "autopop", default 0
  std::int32_t clearChatHistory = 0;   // "clearqqhis", default 1
  // Kept only in memory and in the site list ("encoding"), never in a record file.
  SiteEncoding encoding = SiteEncoding::Gbk;
  // Also only there: "tls" (connect with TLS) and "tls_fingerprint" (the SHA-256
  // of the one certificate the player trusts for the site, "AB:CD:...").
  bool tls = false;
  std::string tlsFingerprint;
};

}  // namespace velko
