#pragma once
// The names of one engine (variables, procedures, exposed objects), folded to
// lower case and numbered, so the interpreter finds a variable by index.

#include <string>
#include <unordered_map>
#include <vector>

namespace velko::script {

class NameTable {
 public:
  // The id of a lower-case name; a new name gets the next id.
  int intern(const std::string& lower);
  int find(const std::string& lower) const;  // -1 when absent
  const std::string& name(int id) const { return m_names[static_cast<std::size_t>(id)]; }
  std::size_t size() const { return m_names.size(); }

 private:
  std::unordered_map<std::string, int> m_ids;
  std::vector<std::string> m_names;
};

}  // namespace velko::script
