/*
 * Implements the fakes' recording and storage in plain containers that tests read and change
 * directly. Integer settings and registry texts live in separate maps, so a write to one is never
 * seen by the other.
 */
#include "automation/automation_fakes.h"

namespace velko::test {

void RecordingFrame::QueueCommandString(const std::string& text) {
  queued.push_back(text);
  // Runs after the text is recorded, so the hook already finds it in queued.
  if (onQueue) onQueue();
}

int MemorySettings::GetProfileInt(std::string_view section, std::string_view key, int def) const {
  auto it = profile.find(std::string(section) + "/" + std::string(key));
  return it == profile.end() ? def : it->second;
}

bool MemorySettings::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  profile[std::string(section) + "/" + std::string(key)] = value;
  return true;
}

std::string MemorySettings::ReadRegValue(std::string_view name) const {
  auto it = registry.find(std::string(name));
  // A missing value and a stored empty text look the same to the caller.
  return it == registry.end() ? std::string() : it->second;
}

bool MemorySettings::WriteRegValue(std::string_view name, std::string_view text) {
  registry[std::string(name)] = std::string(text);
  return true;
}

}  // namespace velko::test
