/*
 * Reads and writes the trigger table as one block of bytes, a fixed header followed by fixed-size
 * records. Both directions settle the path first and report through an outcome code. Loading
 * checks the header and parses into a separate list, so the table is replaced only once nothing
 * can be rejected any more. Saving builds the whole image in memory before writing it.
 */
#include "automation/trigger_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "automation/trigger_table.h"
#include "common/text_codec.h"

namespace velko {

namespace {
constexpr std::size_t kHeaderSize = 40;
constexpr std::string_view kMagic = "Sarvo Trigger Data File v1.0";
}  // namespace

const FileDialogOptions& TriggerFileDialog() {
  static const FileDialogOptions dialogOptions{gbk(u8"触发器文件 (*.trg);;All Files (*)"), ".trg"};
  return dialogOptions;
}

FileOutcome LoadTriggerFile(TriggerTable& table, UserInterface& ui, const std::filesystem::path& path) {
  auto outcome = [](FileResult code) { return FileOutcome{code, FileKind::Triggers, {}}; };
  std::optional<std::filesystem::path> file = ChooseFile(ui, path, false, TriggerFileDialog());
  if (!file) return outcome(FileResult::Cancelled);
  std::optional<std::string> bytes =
      ReadFileBytes(*file, kHeaderSize + kMaxTriggersInFile * TriggerRecord::kSize);
  if (!bytes) return outcome(FileResult::CannotOpen);
  if (bytes->size() < kHeaderSize) return outcome(FileResult::BadFormat);

  const char* data = bytes->data();
  // The view ends at the first NUL, so the magic must be followed by one: extra text after it
  // fails the comparison below.
  std::string_view header(data, ::strnlen(data, kHeaderSize));
  // The length test comes first because substr throws when its start lies past the end.
  if (header.size() < 4 || header.substr(4) != kMagic) return outcome(FileResult::BadFormat);

  std::size_t count = 0;
  // Stops at the first non-digit: "0012" gives 12, "12x4" gives 12 and "x012" gives 0.
  for (std::size_t i = 0; i < 4 && header[i] >= '0' && header[i] <= '9'; ++i) {
    count = count * 10 + static_cast<std::size_t>(header[i] - '0');
  }
  // Only whole records are taken: a count larger than what follows loads what is there.
  const std::size_t present = (bytes->size() - kHeaderSize) / TriggerRecord::kSize;
  if (count > present) count = present;
  std::vector<TriggerRecord> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    records.push_back(TriggerRecord::parse(data + kHeaderSize + i * TriggerRecord::kSize));
  }
  table.Assign(std::move(records));
  return outcome(FileResult::Ok);
}

FileOutcome SaveTriggerFile(const TriggerTable& table, UserInterface& ui, const std::filesystem::path& path) {
  auto outcome = [](FileResult code) { return FileOutcome{code, FileKind::Triggers, {}}; };
  // Checked before the dialog, so the player is not asked for a file we cannot write.
  if (table.size() > kMaxTriggersInFile) return outcome(FileResult::TooMany);
  std::optional<std::filesystem::path> file = ChooseFile(ui, path, true, TriggerFileDialog());
  if (!file) return outcome(FileResult::Cancelled);
  std::string bytes;
  if (!table.empty()) {
    bytes.assign(kHeaderSize + table.size() * TriggerRecord::kSize, '\0');
    char header[kHeaderSize + 1] = {};
    // The size check above keeps the count within four digits, so the magic starts at offset 4,
    // where loading expects it.
    std::snprintf(header, sizeof header, "%04dSarvo Trigger Data File v1.0", static_cast<int>(table.size()));
    // Copies the text without its NUL; the rest of the header is already zero from the assign.
    std::memcpy(bytes.data(), header, std::strlen(header));
    for (std::size_t i = 0; i < table.size(); ++i) {
      table.at(i).serialize(bytes.data() + kHeaderSize + i * TriggerRecord::kSize);
    }
  }
  return WriteSavedFile(FileKind::Triggers, *file, bytes);
}

}  // namespace velko
