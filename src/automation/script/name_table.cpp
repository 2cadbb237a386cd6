/*
 * Numbers names in order of first arrival, so ids run from 0 without gaps and a repeated name
 * keeps its id.
 */
#include "automation/script/name_table.h"

namespace velko::script {

int NameTable::intern(const std::string& lower) {
  auto [it, inserted] = m_ids.try_emplace(lower, static_cast<int>(m_names.size()));
  if (inserted) m_names.push_back(lower);
  return it->second;
}

int NameTable::find(const std::string& lower) const {
  auto it = m_ids.find(lower);
  return it == m_ids.end() ? -1 : it->second;
}

}  // namespace velko::script
