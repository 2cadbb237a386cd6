#pragma once
// The ".trg" file: a 40-byte header (the count as four digits, then
// "Sarvo Trigger Data File v1.0", a NUL and zeros) followed by the records.

#include <filesystem>

#include "automation/automation_file.h"

namespace velko {

class TriggerTable;
class UserInterface;

// The most triggers the four count digits can hold.
constexpr std::size_t kMaxTriggersInFile = 9999;

const FileDialogOptions& TriggerFileDialog();

// With an empty path a file dialog asks first. A file that cannot be read,
// is shorter than its header or has another header changes nothing and shows
// nothing. A count larger than the records present loads the records that
// are there; a count that is not digits counts as 0 (the table is emptied).
FileOutcome LoadTriggerFile(TriggerTable& table, UserInterface& ui, const std::filesystem::path& path = {});
// An empty table makes an empty file. More than 9,999 triggers are refused
// with a message (the count would lie), and the file is left as it was.
FileOutcome SaveTriggerFile(const TriggerTable& table, UserInterface& ui, const std::filesystem::path& path = {});

}  // namespace velko
