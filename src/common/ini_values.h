#pragma once
// Every key of an INI file as it stood when it was taken (IniFile::values()),
// for a reader that looks up thousands of keys at once: one parse of the file
// and constant-time lookups, with the reading rules of IniFile (names compare
// ASCII case-insensitively, the first of two equal keys wins, a value read
// into a buffer of N bytes is cut to N-1 bytes at a character boundary).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velko {

class IniValues {
 public:
  // A key line of the file, in file order.
  void add(std::string_view section, std::string_view key, std::string value);

  std::optional<std::string> find(std::string_view section, std::string_view key) const;
  std::string getString(std::string_view section, std::string_view key, std::string_view def,
                        std::size_t bufferSize = 0) const;
  // The section's keys in file order, as they are spelled there.
  std::vector<std::string> keyNames(std::string_view section) const;

 private:
  struct Section {
    std::unordered_map<std::string, std::string> values;  // by folded key
    std::vector<std::string> keys;
  };
  const Section* section(std::string_view name) const;

  std::unordered_map<std::string, Section> m_sections;  // by folded name
};

}  // namespace velko
