/*
 * Finds a value by searching for the key with its "=" attached: in "a=1;b=22" the key "b" matches
 * at 4, and its value runs from 6 to the end.
 */
#include "protocol/profile_value.h"

#include "common/gbk.h"

namespace velko {

std::string GetProfileValue(std::string_view text, std::string_view key) {
  const std::string needle = std::string(key) + "=";
  const std::size_t at = gbktext::find(text, needle);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + needle.size();
  std::size_t end = gbktext::findChar(text, ';', start);
  if (end == std::string_view::npos) end = text.size();
  return std::string(text.substr(start, end - start));
}

}  // namespace velko
