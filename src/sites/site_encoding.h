#pragma once
// The character set a game server speaks. The client's own text is GBK
// throughout; a UTF-8 site is converted at the socket, both ways. The site
// list keeps it as "encoding=GBK" or "encoding=UTF-8" in the site's section.

#include <cstdint>
#include <string_view>

namespace velko {

enum class SiteEncoding : std::uint8_t { Gbk, Utf8 };

// "GBK" or "UTF-8": the value written to the site list and shown in the editor.
const char* EncodingName(SiteEncoding encoding);
// "UTF-8" (also "UTF8", any case, blanks around it) is UTF-8; anything else,
// an empty or missing value included, is GBK.
SiteEncoding EncodingFromName(std::string_view name);

}  // namespace velko
