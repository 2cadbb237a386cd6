/*
 * Maps a site's character set to its stored name and back.
 */
#include "sites/site_encoding.h"

#include "common/gbk.h"

namespace velko {

const char* EncodingName(SiteEncoding encoding) { return encoding == SiteEncoding::Utf8 ? "UTF-8" : "GBK"; }

SiteEncoding EncodingFromName(std::string_view name) {
  const std::size_t a = name.find_first_not_of(" \t");
  if (a == std::string_view::npos) return SiteEncoding::Gbk;
  // For " UTF-8 " the first kept index is 1 and the last 5, so the length is 5 + 1 - 1 = 5.
  name = name.substr(a, name.find_last_not_of(" \t") + 1 - a);
  const bool utf8 = gbktext::equalsNoCase(name, "UTF-8") || gbktext::equalsNoCase(name, "UTF8");
  return utf8 ? SiteEncoding::Utf8 : SiteEncoding::Gbk;
}

}  // namespace velko
