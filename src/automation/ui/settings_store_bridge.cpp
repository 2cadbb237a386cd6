/*
 * Passes each settings call unchanged to the program's settings store and returns its result as it
 * is, so defaults and failures are decided there and not here.
 */
#include "automation/ui/settings_store_bridge.h"

#include "common/settings_store.h"

namespace velko {

int SettingsStoreBridge::GetProfileInt(std::string_view section, std::string_view key, int def) const {
  return m_store.GetProfileInt(section, key, def);
}

bool SettingsStoreBridge::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  return m_store.WriteProfileInt(section, key, value);
}

std::string SettingsStoreBridge::ReadRegValue(std::string_view name) const { return m_store.ReadRegValue(name); }

bool SettingsStoreBridge::WriteRegValue(std::string_view name, std::string_view text) {
  return m_store.WriteRegValue(name, text);
}

}  // namespace velko
