/*
 * Holds the fields of one site while they are edited and checks them on confirmation. The dialog
 * changes the fields directly, and clearAll and loadExample refill them. The checks in confirm run
 * in a fixed order and stop at the first failure, which is shown through the UserInterface.
 */
#include "sites/add_site_model.h"

#include <algorithm>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko {

namespace {

// Strips spaces and tabs from both ends, keeping those inside; text of blanks alone becomes empty.
std::string trimBlanks(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  std::size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

bool hasControlByte(const std::string& text) {
  // Without the cast, the high bytes of GBK characters would be negative where char is signed and
  // count as control bytes.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

AddSiteModel::AddSiteModel(UserInterface& ui, Mode mode, std::vector<std::string> otherNames, SiteEntry initial)
    : m_ui(ui), m_mode(mode), m_otherNames(std::move(otherNames)), m_fields(std::move(initial)) {}

const std::string& AddSiteModel::title() { return gbk(u8"增加站点"); }

void AddSiteModel::clearAll() {
  SiteEntry& f = m_fields;
  f.name.clear();
  f.support.clear();
  f.address.clear();
  f.title.clear();
  f.idPrompt.clear();
  f.passwordPrompt.clear();
  f.intro.clear();
  f.frameStart = 25;
  f.frameEnd = 26;
}

void AddSiteModel::loadExample() {
  SiteEntry example = ExampleSite();
  // The two check boxes keep the user's setting; everything else comes from the example.
  example.savePassword = m_fields.savePassword;
  example.autoStart = m_fields.autoStart;
  m_fields = example;
}

bool AddSiteModel::refuse(const std::string& message) {
  m_ui.messageBox(message, title(), MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

bool AddSiteModel::confirm() {
  // Works on a copy, so a refused confirmation leaves the fields as typed, blanks included.
  SiteEntry candidate = m_fields;
  candidate.name = trimBlanks(candidate.name);
  if (candidate.name.empty() || candidate.address.empty() || candidate.title.empty())
    return refuse(gbk(u8"游戏名、服务器地址、游戏标题不可以为空!"));
  for (const std::string& other : m_otherNames)
    // Sections of "mud.dat" compare without case, so neither may the names.
    if (gbktext::equalsNoCase(trimBlanks(other), candidate.name))
      return refuse(gbk(u8"游戏名称不能与已经有的相同，请在前或后加后缀!"));
  // The list file has one line per value: a line break would split it, and
  // "[", "]" or ";" in a name would break its section or its list entry.
  for (const std::string* text : {&candidate.name, &candidate.support, &candidate.address, &candidate.title,
                                  &candidate.idPrompt, &candidate.passwordPrompt})
    if (hasControlByte(*text)) return refuse(gbk(u8"除了游戏介绍，各项里都不能有换行或控制字符!"));
  // The second byte of a GBK character can equal '[' or ']', so the search goes through gbktext
  // instead of a plain byte search.
  for (char c : {'[', ']', ';'})
    if (gbktext::findChar(candidate.name, c) != std::string::npos)
      return refuse(gbk(u8"游戏名称里不能有 [ ] ; 这几个符号!"));
  // The returned text is itself the message; empty means that every length is accepted.
  if (std::string tooLong = SiteFieldTooLong(candidate); !tooLong.empty()) return refuse(tooLong);
  // Each value has to fit in one byte.
  if (candidate.frameStart < 0 || candidate.frameStart > 255 || candidate.frameEnd < 0 || candidate.frameEnd > 255)
    return refuse(gbk(u8"协议的开始和结束字节要在 0 到 255 之间!"));
  m_fields = std::move(candidate);
  return true;
}

}  // namespace velko
