#pragma once
// An INI file read and written one key at a time, with the rules of the
// desktop's private profile files that our stores rely on:
// - a missing file, section or key gives the default;
// - section and key names compare ASCII case-insensitively;
// - a write changes only its key: other sections, keys, comments and blank
//   lines survive; the file is written with CR LF line ends;
// - values are GBK text; surrounding blanks are trimmed and one pair of
//   enclosing double quotes is removed when read;
// - a value read into a buffer of N bytes is cut to N-1 bytes, at a character
//   boundary.
// The file is parsed once and parsed again only when it changes on disk.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini_values.h"

namespace velko {

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return m_path; }

  // GetPrivateProfileString: bufferSize 0 means no limit.
  std::string getString(std::string_view section, std::string_view key, std::string_view def,
                        std::size_t bufferSize = 0) const;
  // GetPrivateProfileInt: leading decimal digits (optionally signed) of the value, else def.
  int getInt(std::string_view section, std::string_view key, int def) const;
  std::optional<std::string> find(std::string_view section, std::string_view key) const;

  // WritePrivateProfileString; returns false when the file cannot be written.
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool writeInt(std::string_view section, std::string_view key, int value);
  bool removeKey(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

  std::vector<std::string> sectionNames() const;
  std::vector<std::string> keyNames(std::string_view section) const;
  // Every key and value as the file holds them now, read in one pass.
  IniValues values() const;

 private:
  struct Line {
    std::string raw;      // the line as it stands in the file, without its line end
    std::string section;  // for a "[...]" line: the name; else empty
    std::string key;      // for a key line: the key; else empty
    bool isSection = false;
    bool isKey = false;
  };

  void refresh() const;
  bool save() const;
  std::ptrdiff_t findSection(std::string_view section) const;
  std::ptrdiff_t findKey(std::string_view section, std::string_view key) const;

  std::filesystem::path m_path;
  mutable std::vector<Line> m_lines;
  mutable bool m_loaded = false;
  mutable std::filesystem::file_time_type m_stamp{};
  mutable std::uintmax_t m_size = 0;
};

}  // namespace velko
