#pragma once
// The three stores of the program's settings, below the program folder:
// - the application profile "Velko.ini" (GetProfileInt / GetProfileString),
// - "velkoset.ini",
// - the registry key "Software\Brenmar\Velko", kept as the section of that
//   name in "registry.ini".
// Every read has a default; every change is written at once.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/ini_file.h"

namespace velko {

class SettingsStore {
 public:
  explicit SettingsStore(std::filesystem::path programFolder);

  const std::filesystem::path& programFolder() const { return m_folder; }
  // A file below the program folder.
  std::filesystem::path file(std::string_view name) const { return m_folder / std::string(name); }

  // The application profile.
  int GetProfileInt(std::string_view section, std::string_view key, int def) const;
  std::string GetProfileString(std::string_view section, std::string_view key, std::string_view def) const;
  bool WriteProfileInt(std::string_view section, std::string_view key, int value);
  bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
  IniFile& profile() { return m_profile; }
  const IniFile& profile() const { return m_profile; }

  // "velkoset.ini".
  IniFile& velkoset() { return m_velkoset; }
  const IniFile& velkoset() const { return m_velkoset; }
  void WriteVelkoValue(std::string_view key, std::string_view text);
  // A "velko" switch: only its first character counts (its code minus '0').
  int ReadVelkoSwitch(std::string_view key, std::string_view def) const;

  // The registry values: empty text when missing; at most 128 bytes are read.
  std::string ReadRegValue(std::string_view name) const;
  bool WriteRegValue(std::string_view name, std::string_view text);
  // A value below another key path of the registry file (the tool bar's layout).
  std::string ReadRegValueAt(std::string_view keyPath, std::string_view name) const;
  bool WriteRegValueAt(std::string_view keyPath, std::string_view name, std::string_view text);

 private:
  std::filesystem::path m_folder;
  IniFile m_profile;
  IniFile m_velkoset;
  IniFile m_registry;
};

}  // namespace velko
