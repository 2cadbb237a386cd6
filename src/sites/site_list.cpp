#include "sites/site_list.h"

#include <algorithm>
#include <climits>
#include <map>

#include "common/gbk.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "sites/site_record.h"

namespace velko {

namespace {

constexpr const char* kMud = "mud";
constexpr std::size_t kValueBuffer = 100;
constexpr std::size_t kIntroBuffer = 1024;
constexpr const char* kBreak = "\\r\\n";
constexpr int kFilledRows = 1000;
// Our own key: the character set the server speaks.
constexpr const char* kEncoding = "encoding";
// Ours too: connect with TLS, and the one certificate trusted for the site.
constexpr const char* kTls = "tls";
constexpr const char* kTlsFingerprint = "tls_fingerprint";

std::string entryKey(int i) { return "mud" + std::to_string(i); }

// The index of a key written as "mud%d", or -1. Keys compare without case,
// as the profile functions compare them.
int entryIndex(std::string_view key) {
  std::string k = gbktext::toLowerAscii(key);
  if (k.size() < 4 || k.compare(0, 3, "mud") != 0) return -1;
  std::string digits = k.substr(3);
  if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  int n = std::stoi(digits);
  return std::to_string(n) == digits ? n : -1;  // "mud01" is not what "mud%d" writes
}

}  // namespace

bool SiteEntry::supported() const { return support == SupportText(); }

const std::string& SupportText() { return gbk(u8"支持"); }
const std::string& DefaultIdPrompt() { return gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)："); }
const std::string& DefaultPasswordPrompt() { return gbk(u8"这个角色已经存在，请输入该角色的密码："); }

SiteEntry ExampleSite() {
  SiteEntry e;
  e.name = kExampleSiteName;
  e.title = kExampleSiteName;
  e.support = SupportText();
  e.address = kExampleSiteAddress;
  e.idPrompt = DefaultIdPrompt();
  e.passwordPrompt = DefaultPasswordPrompt();
  e.intro = gbk(u8"乌尔马伦是和 Velko 一起发行的演示世界。它的服务器程序要先在本机启动，"
                u8"然后在 127.0.0.1 的 6716 端口等候连接。") +
            "\r\n" +
            gbk(u8"这个世界很小：一座有城墙的小城，城外的小路、湖边和山坡，一共十二个房间，"
                u8"还有几位人物和一些物品。") +
            "\r\n" +
            gbk(u8"它讲 Velko 的协议，可以在这里试客户端的功能：自动登录、触发器、定时器、"
                u8"状态列表、在线玩家名单和 QQ 消息。") +
            "\r\n" + gbk(u8"它只是一个演示，没有任务，也没有什么可以赢的。");
  e.frameStart = 25;
  e.frameEnd = 26;
  return e;
}

std::string EncodeIntro(std::string_view text) {
  // A raw line break cannot stand inside an INI value, so a lone CR or LF
  // (pasted text) is written as \r\n too.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out += kBreak;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeIntro(std::string_view value) {
  // Character-aligned: a backslash can be the second byte of a character.
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = gbktext::find(value, kBreak, from)) != std::string_view::npos; from = at + 4) {
    out.append(value.substr(from, at - from));
    out += "\r\n";
  }
  out.append(value.substr(from));
  return out;
}

int DecimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min<long long>(v * 10 + (text[i] - '0'), INT_MAX);
  return static_cast<int>(negative ? -v : v);
}

std::vector<SiteEntry> SiteList::read(SiteListView view) const {
  // One parse of the file for the whole list: looked up key by key, a list of
  // 20,000 sites took minutes.
  const IniValues file = m_file.values();
  int count = DecimalValue(file.getString(kMud, "mudnum", "1"));
  // Only the entries that are there are looked at, so a "mudnum" of a
  // thousand million costs no more than the file's own lines.
  std::map<int, std::string> entries;
  for (const std::string& key : file.keyNames(kMud)) {
    int i = entryIndex(key);
    if (i >= 0 && i < count && !entries.count(i)) entries[i] = file.getString(kMud, entryKey(i), "");
  }
  // A missing entry reads as the example site, so every entry after it keeps
  // its number when the list is saved. Past the last entry there is no number
  // to keep, and the first row always exists. Gaps are filled only among the
  // first kFilledRows numbers: an entry numbered far beyond (a damaged file)
  // is still listed, after the others, rather than behind a million examples.
  const std::string example = std::string(kExampleSiteName) + ";" + kExampleSiteAddress;
  std::vector<const std::string*> values;
  if (count > 0 && !entries.count(0)) values.push_back(&example);
  for (const auto& [i, value] : entries) {
    while (static_cast<int>(values.size()) < std::min(i, kFilledRows)) values.push_back(&example);
    values.push_back(&value);
  }

  std::vector<SiteEntry> sites;
  for (const std::string* entry : values) {
    const std::string& value = *entry;
    std::size_t semi = gbktext::findChar(value, ';');
    if (semi == std::string::npos) continue;
    SiteEntry e;
    e.name = value.substr(0, semi);
    e.address = value.substr(semi + 1);
    readSection(file, e, view);
    sites.push_back(std::move(e));
  }
  return sites;
}

void SiteList::readSection(const IniValues& file, SiteEntry& e, SiteListView view) {
  bool selection = view == SiteListView::Selection;
  const std::string& s = e.name;
  e.title = file.getString(s, "title", selection ? kExampleSiteName : "", kValueBuffer);
  e.idPrompt = file.getString(s, "in_id", DefaultIdPrompt(), kValueBuffer);
  e.passwordPrompt = file.getString(s, "in_pwd", DefaultPasswordPrompt(), kValueBuffer);
  e.frameStart = DecimalValue(file.getString(s, "cmd_sprb", "25", kValueBuffer));
  e.frameEnd = DecimalValue(file.getString(s, "cmd_spre", "26", kValueBuffer));
  e.savePassword = DecimalValue(file.getString(s, "SavePwd", "0", kValueBuffer)) != 0;
  e.autoStart = DecimalValue(file.getString(s, "AutoStart", "0", kValueBuffer)) != 0;
  e.encoding = EncodingFromName(file.getString(s, kEncoding, "", kValueBuffer));
  e.tls = DecimalValue(file.getString(s, kTls, "0", kValueBuffer)) != 0;
  e.intro = DecodeIntro(
      file.getString(s, "intro", selection ? gbk(u8"本游戏暂时没有介绍") : gbk(u8"无介绍"), kIntroBuffer));
  e.support = file.getString(s, "support", selection ? "0" : "", kValueBuffer);
}

bool SiteList::SaveSiteList(const std::vector<SiteEntry>& sites) {
  // One save of the whole list, not one a key.
  m_file.holdWrites();
  bool ok = m_file.writeString(kMud, "mudnum", std::to_string(sites.size()));
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const SiteEntry& e = sites[i];
    ok &= m_file.writeString(e.name, "support", e.support);
    ok &= m_file.writeString(kMud, entryKey(static_cast<int>(i)), e.name + ";" + e.address);
    ok &= m_file.writeString(e.name, "title", e.title);
    ok &= m_file.writeString(e.name, "in_id", e.idPrompt);
    ok &= m_file.writeString(e.name, "in_pwd", e.passwordPrompt);
    ok &= m_file.writeString(e.name, "intro", EncodeIntro(e.intro));
    ok &= m_file.writeString(e.name, "cmd_sprb", std::to_string(e.frameStart));
    ok &= m_file.writeString(e.name, "cmd_spre", std::to_string(e.frameEnd));
    ok &= m_file.writeString(e.name, "SavePwd", e.savePassword ? "1" : "0");
    ok &= m_file.writeString(e.name, "AutoStart", e.autoStart ? "1" : "0");
    ok &= m_file.writeString(e.name, kEncoding, EncodingName(e.encoding));
    ok &= m_file.writeString(e.name, kTls, e.tls ? "1" : "0");
  }
  return m_file.releaseWrites() && ok;
}

void LoadSiteDetails(const IniFile& siteList, std::string_view name, SiteRecord& site) {
  site.title = siteList.getString(name, "title", kExampleSiteName, kValueBuffer);
  site.idPrompt = siteList.getString(name, "in_id", DefaultIdPrompt(), kValueBuffer);
  site.passwordPrompt = siteList.getString(name, "in_pwd", DefaultPasswordPrompt(), kValueBuffer);
  site.frameStartByte = DecimalValue(siteList.getString(name, "cmd_sprb", "25", kValueBuffer));
  site.frameEndByte = DecimalValue(siteList.getString(name, "cmd_spre", "26", kValueBuffer));
  site.savePassword = DecimalValue(siteList.getString(name, "SavePwd", "0", kValueBuffer)) != 0;
  site.autoStart = DecimalValue(siteList.getString(name, "AutoStart", "0", kValueBuffer)) != 0;
  site.encoding = EncodingFromName(siteList.getString(name, kEncoding, "", kValueBuffer));
  site.tls = DecimalValue(siteList.getString(name, kTls, "0", kValueBuffer)) != 0;
  site.tlsFingerprint = siteList.getString(name, kTlsFingerprint, "", kValueBuffer);
}

bool StoreTrustedFingerprint(IniFile& siteList, std::string_view name, const std::string& fingerprint) {
  return siteList.writeString(name, kTlsFingerprint, fingerprint);
}

std::string SiteFieldTooLong(const SiteEntry& e) {
  struct Field {
    const char8_t* label;
    const std::string& value;
    std::size_t capacity;
  };
  const Field fields[] = {
      {u8"游戏名称", e.name, decltype(SiteRecord::name)::capacity},
      {u8"服务器地址", e.address, decltype(SiteRecord::address)::capacity},
      {u8"游戏标题", e.title, decltype(SiteRecord::title)::capacity},
      {u8"用户触发", e.idPrompt, decltype(SiteRecord::idPrompt)::capacity},
      {u8"密码触发", e.passwordPrompt, decltype(SiteRecord::passwordPrompt)::capacity},
  };
  for (const Field& f : fields) {
    if (f.value.size() <= f.capacity) continue;
    return gbk(f.label) + gbk(u8"太长了: 最多 ") + std::to_string(f.capacity) +
           gbk(u8" 个字节(一个汉字占两个字节), 现在有 ") + std::to_string(f.value.size()) + gbk(u8" 个字节!");
  }
  return {};
}

}  // namespace velko
