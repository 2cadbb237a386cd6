/*
 * Converts a timer table to and from a packed binary image whose fields sit at fixed byte offsets.
 * Loading and saving both get their path from ChooseFile with the same dialog options, and without
 * a path they end as Cancelled with the table untouched. Each direction holds the whole file in
 * memory, so the offsets used by the reader and the writer must change together.
 */
#include "automation/timer_file.h"

#include <cstring>
#include <string>

#include "automation/binary_fields.h"
#include "automation/timer_table.h"
#include "common/text_codec.h"

namespace velko {

namespace {
// 5 bytes of mark with its NUL, then three 4-byte integers.
constexpr std::size_t kHeaderSize = 17;
// The table is edited by hand in a dialog; a million entries is no timer file.
constexpr std::size_t kMaxEntries = 1u << 20;
}  // namespace

const FileDialogOptions& TimerFileDialog() {
  static const FileDialogOptions dialogOptions{gbk(u8"定时器文件 (*.tm);;All Files (*)"), ".tm"};
  return dialogOptions;
}

FileOutcome LoadTimerFile(TimerTable& table, UserInterface& ui, const std::filesystem::path& path) {
  auto outcome = [](FileResult code) { return FileOutcome{code, FileKind::Timers, {}}; };
  std::optional<std::filesystem::path> file = ChooseFile(ui, path, false, TimerFileDialog());
  if (!file) return outcome(FileResult::Cancelled);
  table.rows.clear();
  std::optional<std::string> bytes = ReadFileBytes(*file, kHeaderSize + kMaxEntries * TimerEntry::kSize);
  if (!bytes) return outcome(FileResult::CannotOpen);
  const char* data = bytes->data();
  // Looking at 5 bytes makes the NUL part of the mark: "!Tm!x" has length 5 and fails.
  if (bytes->size() < kHeaderSize || std::string_view(data, ::strnlen(data, 5)) != "!Tm!") {
    return outcome(FileResult::BadFormat);
  }
  // Set only after the mark check, so a failed load keeps the old settings beside the emptied
  // rows.
  table.unitLengthMs = binfield::readI32(data + 5);
  table.cycleLength = binfield::readI32(data + 9);
  const std::int32_t count = binfield::readI32(data + 13);
  // Division drops a partial last entry: 300 bytes give 283 / 132 = 2, so a count of 5 loads 2.
  const std::size_t present = (bytes->size() - kHeaderSize) / TimerEntry::kSize;
  const std::size_t n = count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), present);
  table.rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    table.rows.push_back(TimerRow{TimerEntry::parse(data + kHeaderSize + i * TimerEntry::kSize), true});
  }
  return outcome(FileResult::Ok);
}

FileOutcome SaveTimerFile(const TimerTable& table, UserInterface& ui, const std::filesystem::path& path) {
  auto outcome = [](FileResult code) { return FileOutcome{code, FileKind::Timers, {}}; };
  std::optional<std::filesystem::path> file = ChooseFile(ui, path, true, TimerFileDialog());
  if (!file) return outcome(FileResult::Cancelled);
  // The zero fill also supplies the mark's NUL at offset 4, which memcpy below leaves out.
  std::string bytes(kHeaderSize + table.rows.size() * TimerEntry::kSize, '\0');
  std::memcpy(bytes.data(), "!Tm!", 4);
  binfield::writeI32(bytes.data() + 5, table.unitLengthMs);
  binfield::writeI32(bytes.data() + 9, table.cycleLength);
  binfield::writeI32(bytes.data() + 13, static_cast<std::int32_t>(table.rows.size()));
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    table.rows[i].entry.serialize(bytes.data() + kHeaderSize + i * TimerEntry::kSize);
  }
  return WriteSavedFile(FileKind::Timers, *file, bytes);
}

}  // namespace velko
