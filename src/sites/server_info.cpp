/*
 * Turns the variables a server reports into bounded GBK text and keeps that text in the site's
 * section of the list. The functions share no state. The text passes through EncodeIntro on its
 * way into the file and DecodeIntro on its way back, since its CR LF breaks cannot stand inside an
 * INI value.
 */
#include "sites/server_info.h"

#include "common/gbk.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "sites/site_list.h"

namespace velko {

namespace {

constexpr const char* kKey = "mssp";
constexpr std::size_t kMaxVariables = 40;
constexpr std::size_t kMaxName = 40;
constexpr std::size_t kMaxValue = 200;
// Below the intro's read buffer, so the key always reads back whole.
constexpr std::size_t kMaxText = 900;
// Stored breaks grow from two to four characters: 40 variables have at most 39 breaks, so 900
// bytes become at most 978.
constexpr std::size_t kReadBuffer = 2048;

// GBK text with no control bytes, at most maxBytes, cut at a character.
std::string showable(std::string_view raw, std::size_t maxBytes) {
  const bool utf8 = IsValidUtf8(raw);
  std::string text = utf8 ? utf8ToGbk(raw) : std::string(raw);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return gbktext::truncate(text, maxBytes);
}

}  // namespace

std::string FormatServerInfo(const ServerVariableList& variables) {
  std::string text;
  std::string lastName;
  std::size_t count = 0;
  for (const auto& [rawName, rawValue] : variables) {
    const std::string name = showable(rawName, kMaxName);
    const std::string value = showable(rawValue, kMaxValue);
    std::string piece;
    // Only neighbours join: A=1, A=2, B=3 gives "A: 1, 2" and "B: 3", and a later A starts a new
    // line.
    if (!text.empty() && name == lastName) {
      piece = ", " + value;
    } else {
      if (++count > kMaxVariables) break;
      piece = (text.empty() ? "" : "\r\n") + name + ": " + value;
    }
    // A piece that does not fit ends the text whole, never cut.
    if (text.size() + piece.size() > kMaxText) break;
    text += piece;
    lastName = name;
  }
  return text;
}

const std::string& ServerInfoHeading() { return gbk(u8"服务器信息:"); }

bool SaveServerInfo(IniFile& siteList, std::string_view siteName, std::string_view text) {
  if (siteName.empty()) return false;
  return siteList.writeString(siteName, kKey, EncodeIntro(text));
}

std::string LoadServerInfo(const IniFile& siteList, std::string_view siteName) {
  if (siteName.empty()) return {};
  return DecodeIntro(siteList.getString(siteName, kKey, "", kReadBuffer));
}

}  // namespace velko
