#pragma once
// The settings the automation keeps: "bEnableTrigger" in the profile's
// section "Options" and the registry value "ShowMacroWin". An interface of
// its own so the automation does not link the shell; the composition root
// hands in the settings store (automation/ui/settings_store_bridge.h).

#include <string>
#include <string_view>

namespace velko {

class AutomationSettings {
 public:
  virtual ~AutomationSettings() = default;
  virtual int GetProfileInt(std::string_view section, std::string_view key, int def) const = 0;
  virtual bool WriteProfileInt(std::string_view section, std::string_view key, int value) = 0;
  virtual std::string ReadRegValue(std::string_view name) const = 0;
  virtual bool WriteRegValue(std::string_view name, std::string_view text) = 0;
};

}  // namespace velko
