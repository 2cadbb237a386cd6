/*
 * Routes setting reads and writes to three INI files in one program folder. The methods hold no
 * state of their own: section, key and default go straight to the file that owns the value, and
 * the writers that return bool hand back that file's result. Registry values are ordinary
 * sections, named by the constant below unless the caller gives a key path.
 */
#include "common/settings_store.h"

namespace velko {

namespace {
constexpr std::string_view kRegistrySection = "Software\\Brenmar\\Velko";
}

// m_folder has to stay declared before the three files: members are initialised in declaration
// order, and the file paths are built from it.
SettingsStore::SettingsStore(std::filesystem::path programFolder)
    : m_folder(std::move(programFolder)),
      m_profile(m_folder / "Velko.ini"),
      m_velkoset(m_folder / "velkoset.ini"),
      m_registry(m_folder / "registry.ini") {}

int SettingsStore::GetProfileInt(std::string_view section, std::string_view key, int def) const {
  return m_profile.getInt(section, key, def);
}

std::string SettingsStore::GetProfileString(std::string_view section, std::string_view key,
                                            std::string_view def) const {
  return m_profile.getString(section, key, def);
}

bool SettingsStore::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  return m_profile.writeInt(section, key, value);
}

bool SettingsStore::WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
  return m_profile.writeString(section, key, value);
}

void SettingsStore::WriteVelkoValue(std::string_view key, std::string_view text) {
  m_velkoset.writeString("velko", key, text);
}

int SettingsStore::ReadVelkoSwitch(std::string_view key, std::string_view def) const {
  std::string v = m_velkoset.getString("velko", key, def, 64);
  // An empty value's first character is its terminating NUL: 0 - '0'. Read it as off.
  if (v.empty()) return 0;
  // "1" and "12" both give 1, while "x" gives 120 - 48 = 72 and a space 32 - 48 = -16, so the
  // result is not limited to 0 and 1.
  return static_cast<unsigned char>(v[0]) - '0';
}

std::string SettingsStore::ReadRegValue(std::string_view name) const {
  return m_registry.getString(kRegistrySection, name, "", 129);
}

bool SettingsStore::WriteRegValue(std::string_view name, std::string_view text) {
  return m_registry.writeString(kRegistrySection, name, text);
}

std::string SettingsStore::ReadRegValueAt(std::string_view keyPath, std::string_view name) const {
  return m_registry.getString(keyPath, name, "");
}

bool SettingsStore::WriteRegValueAt(std::string_view keyPath, std::string_view name, std::string_view text) {
  return m_registry.writeString(keyPath, name, text);
}

}  // namespace velko
