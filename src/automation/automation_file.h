#pragma once
// What the alias, trigger and timer files share: the result of a load or a
// save, and the file dialog that asks for a path when none is given.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velko {

class UserInterface;

enum class FileResult {
  Ok,
  Cancelled,   // the file dialog was cancelled
  CannotOpen,  // the file could not be opened; nothing shown
  CannotWrite, // a save could not be written; the old file is kept, and the player told
  BadFormat,   // not a file of this kind
  TooMany,     // more records than the format can count (saving)
};

enum class FileKind { Triggers, Aliases, Timers };

// What a load or a save of one file came to. The reader only reports it; the
// one who asked for the load or save shows it to the player once
// (ShowFileOutcome), so a reader can run where nobody is to be told.
struct FileOutcome {
  FileResult code = FileResult::Ok;
  FileKind kind = FileKind::Triggers;
  // Alias lines without the separator, skipped while the rest was read.
  std::vector<std::string> skippedLines;

  bool operator==(FileResult r) const { return code == r; }
};

struct FileDialogOptions {
  std::string filter;     // GBK, in the "描述 (*.ext)" form of the port, ";;" between entries
  std::string extension;  // ".trg", ".cmd", ".tm": the save dialog adds it to a name that has none
};

// `path` when it is not empty, else the answer of an open or save dialog.
std::optional<std::filesystem::path> ChooseFile(UserInterface& ui, const std::filesystem::path& path, bool save,
                                                const FileDialogOptions& dialogOptions);

// The whole file, or nullopt when it cannot be read; files larger than
// maxBytes are read only up to that size (no record file of ours is larger).
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes);
// Replaces the file whole (a temporary renamed into place); false on any
// failure, and the old file is then left as it was.
bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// The outcome of a save of `kind`: Ok, or CannotWrite.
FileOutcome WriteSavedFile(FileKind kind, const std::filesystem::path& path, const std::string& bytes);

}  // namespace velko
