#pragma once
// Trigger files built byte by byte from the documented layout: a 40-byte
// header (four count digits, the mark, NUL, seven zero bytes) and 576-byte
// little-endian records with the flags at 0, 4, 8, 12, 16 and the class,
// name, command and text fields at 20, 41, 62 and 318. Never from our writer.

#include <filesystem>
#include <string>
#include <vector>

namespace velko::e2e {

// One trigger row of a test file, as the record stores it.
struct TriggerFileRow {
  std::string cls = {};
  std::string name = {};
  std::string command = {};
  std::string text = {};
  bool lineStart = false;
  bool sideWindow = false;
  bool location = false;
  bool colour = false;
  bool enabled = true;
};

inline constexpr std::size_t kTriggerHeaderBytes = 40;
inline constexpr std::size_t kTriggerRecordBytes = 576;

std::string TriggerRecordBytes(const TriggerFileRow& row);
std::string TriggerFile(const std::vector<TriggerFileRow>& triggers);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace velko::e2e
