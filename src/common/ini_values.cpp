/*
 * Keeps sections in a hash map and their values in another, both keyed by the ASCII lower-case
 * name. add() folds the names as it stores them and the lookups fold theirs the same way, so the
 * case a caller uses does not matter.
 */
#include "common/ini_values.h"

#include "common/gbk.h"

namespace velko {

void IniValues::add(std::string_view section, std::string_view key, std::string value) {
  Section& s = m_sections[gbktext::toLowerAscii(section)];
  s.keys.emplace_back(key);
  // try_emplace leaves an existing value alone: after x=1 and X=2, find() gives 1 while keys lists
  // both spellings.
  s.values.try_emplace(gbktext::toLowerAscii(key), std::move(value));
}

const IniValues::Section* IniValues::section(std::string_view name) const {
  auto it = m_sections.find(gbktext::toLowerAscii(name));
  return it == m_sections.end() ? nullptr : &it->second;
}

std::optional<std::string> IniValues::find(std::string_view sectionName, std::string_view key) const {
  const Section* s = section(sectionName);
  if (!s) return std::nullopt;
  auto it = s->values.find(gbktext::toLowerAscii(key));
  if (it == s->values.end()) return std::nullopt;
  return it->second;
}

std::string IniValues::getString(std::string_view sectionName, std::string_view key, std::string_view def,
                                 std::size_t bufferSize) const {
  std::optional<std::string> v = find(sectionName, key);
  std::string value = v ? std::move(*v) : std::string(def);
  // The cut applies to the default too.
  if (bufferSize > 0 && value.size() > bufferSize - 1) value = gbktext::truncate(value, bufferSize - 1);
  return value;
}

std::vector<std::string> IniValues::keyNames(std::string_view sectionName) const {
  const Section* s = section(sectionName);
  return s ? s->keys : std::vector<std::string>{};
}

}  // namespace velko
