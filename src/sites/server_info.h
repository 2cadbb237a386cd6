#pragma once
// What a server says about itself (MSSP: its name, players, codebase ...),
// kept in the site's section of "mud.dat" under a key of ours so that the
// site dialogs can show it beside the site's own introduction.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velko {

class IniFile;

using ServerVariableList = std::vector<std::pair<std::string, std::string>>;

// "NAME: Ulmaren" one line per variable (CR LF between), several values of
// one variable joined by ", ". The server's bytes are made safe to show and
// to store: UTF-8 becomes GBK, control bytes blanks, and the text is bounded.
std::string FormatServerInfo(const ServerVariableList& variables);

// "服务器信息:", the heading the dialogs show above it.
const std::string& ServerInfoHeading();

// The formatted text into the site's section ("mssp"), and back; empty when none.
bool SaveServerInfo(IniFile& siteList, std::string_view siteName, std::string_view text);
std::string LoadServerInfo(const IniFile& siteList, std::string_view siteName);

}  // namespace velko
