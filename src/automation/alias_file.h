#pragma once
// The ".cmd" file: GBK lines ending in CR LF, the first line the file's mark,
// then one stored alias line (name "_~!" command string) per alias.

#include <filesystem>
#include <string>

#include "automation/automation_file.h"

namespace velko {

class AliasTable;
class UserInterface;

const std::string& AliasFileMark();
const FileDialogOptions& AliasFileDialog();

// With an empty path a file dialog asks first. A file without the mark on its
// first line is BadFormat and changes nothing; lines without the separator are
// skipped and listed in the outcome.
FileOutcome LoadAliasFile(AliasTable& table, UserInterface& ui, const std::filesystem::path& path = {});
// Line breaks inside names and command strings are removed on the way out.
FileOutcome SaveAliasFile(const AliasTable& table, UserInterface& ui, const std::filesystem::path& path = {});

}  // namespace velko
