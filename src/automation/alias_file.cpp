/*
 * Reads and writes the alias table as a marked text file. Loading picks a path, reads the bytes,
 * checks the mark, and gathers the usable lines before handing them to the table in a single call.
 * A cancelled dialog, an unreadable file or a missing mark returns earlier, so the table keeps its
 * rows. Saving goes the other way, from a copy of the rows to one block of bytes written at the
 * end.
 */
#include "automation/alias_file.h"

#include <vector>

#include "automation/alias_table.h"
#include "common/text_codec.h"

namespace velko {

namespace {
// Far more than any hand-kept alias file; a stray huge file is read only this far.
constexpr std::size_t kMaxAliasFileBytes = 16u << 20;

// On loading this takes off the CR left before each LF; on saving it keeps a break inside a name
// or command from cutting one alias into two lines.
std::string withoutLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}
}  // namespace

const std::string& AliasFileMark() { return gbk(u8"!@#//机器人命令集文件#@!WRITE_BY_BRENMAR"); }

const FileDialogOptions& AliasFileDialog() {
  static const FileDialogOptions dialogOptions{gbk(u8"机器人命令集文件 (*.cmd);;All Files (*)"), ".cmd"};
  return dialogOptions;
}

FileOutcome LoadAliasFile(AliasTable& table, UserInterface& ui, const std::filesystem::path& path) {
  FileOutcome outcome{FileResult::Ok, FileKind::Aliases, {}};
  std::optional<std::filesystem::path> file = ChooseFile(ui, path, false, AliasFileDialog());
  if (!file) return {FileResult::Cancelled, FileKind::Aliases, {}};
  std::optional<std::string> bytes = ReadFileBytes(*file, kMaxAliasFileBytes);
  if (!bytes) return {FileResult::CannotOpen, FileKind::Aliases, {}};

  std::string_view text = *bytes;
  std::size_t eol = text.find('\n');
  // Without a line feed eol is npos and the whole text counts as the first line. The mark may
  // stand anywhere in it, so the trailing CR does no harm.
  std::string_view first = text.substr(0, eol);
  if (first.find(AliasFileMark()) == std::string_view::npos) {
    outcome.code = FileResult::BadFormat;
    return outcome;
  }

  std::vector<std::string> lines;
  std::size_t from = eol == std::string_view::npos ? text.size() : eol + 1;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string line = withoutLineBreaks(text.substr(from, end - from));
    from = end + 1;
    // With the three-byte separator "_~!", five bytes is the shortest line holding both a name and
    // a command: "a_~!b" is kept, "a_~!" is dropped. These lines and those starting with "////"
    // are passed over without being listed as skipped.
    if (line.size() < 5 || line.starts_with("////")) continue;
    if (line.find(AliasTable::Separator()) == std::string::npos) {
      outcome.skippedLines.push_back(std::move(line));
      continue;
    }
    lines.push_back(std::move(line));
  }
  // Replaces all the rows at once with one change notice; a file holding just the mark therefore
  // empties the table.
  table.AssignLines(std::move(lines));
  return outcome;
}

FileOutcome SaveAliasFile(const AliasTable& table, UserInterface& ui, const std::filesystem::path& path) {
  std::optional<std::filesystem::path> file = ChooseFile(ui, path, true, AliasFileDialog());
  if (!file) return {FileResult::Cancelled, FileKind::Aliases, {}};
  std::string bytes = AliasFileMark() + "\r\n";
  for (const AliasEntry& row : table.entries()) {
    bytes += withoutLineBreaks(row.name);
    bytes += AliasTable::Separator();
    bytes += withoutLineBreaks(row.command);
    bytes += "\r\n";
  }
  return WriteSavedFile(FileKind::Aliases, *file, bytes);
}

}  // namespace velko
