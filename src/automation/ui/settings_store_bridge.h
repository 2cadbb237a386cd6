/*
 * Lets the automation read and write its settings through an interface of its own, while the
 * values live in the program's settings store.
 */
#pragma once
// The automation's settings on the program's settings store.

#include "automation/automation_settings.h"

namespace velko {

class SettingsStore;

class SettingsStoreBridge : public AutomationSettings {
 public:
  explicit SettingsStoreBridge(SettingsStore& store) : m_store(store) {}
  int GetProfileInt(std::string_view section, std::string_view key, int def) const override;
  bool WriteProfileInt(std::string_view section, std::string_view key, int value) override;
  std::string ReadRegValue(std::string_view name) const override;
  bool WriteRegValue(std::string_view name, std::string_view text) override;

 private:
  // Held by reference and not owned, so the store must outlive the bridge.
  SettingsStore& m_store;
};

}  // namespace velko
