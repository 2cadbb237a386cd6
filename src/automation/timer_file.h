#pragma once
// The packed ".tm" file: "!Tm!" and a NUL, the unit length, the cycle length
// and the entry count (little-endian 32-bit each), then the 132-byte entries.

#include <filesystem>

#include "automation/automation_file.h"

namespace velko {

struct TimerTable;
class UserInterface;

const FileDialogOptions& TimerFileDialog();

// Once a path is known the rows are emptied first, whatever follows. A file
// with another mark (or too short for the header) shows "文件不对!!!"; a
// count larger than the entries present loads the entries that are there.
FileOutcome LoadTimerFile(TimerTable& table, UserInterface& ui, const std::filesystem::path& path = {});
// The 17-byte header is always written, then every entry.
FileOutcome SaveTimerFile(const TimerTable& table, UserInterface& ui, const std::filesystem::path& path = {});

}  // namespace velko
