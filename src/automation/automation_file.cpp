/*
 * Settles the path for a load or save and moves whole files between disk and memory as bytes.
 * Failures are handed back as an empty optional, false or CannotWrite, for the caller to act on.
 */
#include "automation/automation_file.h"

#include <algorithm>
#include <fstream>

#include "common/file_replace.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko {

// The suffix is what follows the last dot, so ".trg" gives "trg". Without a dot, rfind() returns
// npos, npos + 1 wraps to 0 and the whole string is used.
std::optional<std::filesystem::path> ChooseFile(UserInterface& ui, const std::filesystem::path& path, bool save,
                                                const FileDialogOptions& dialogOptions) {
  if (!path.empty()) return path;
  // The save dialog adds the extension to a name typed without one, so it is
  // also the one that asks before an existing file of that name is replaced.
  const std::string suffix = dialogOptions.extension.substr(dialogOptions.extension.rfind('.') + 1);
  std::optional<std::string> chosen = save ? ui.saveFileDialog(gbk(u8"另存为"), dialogOptions.filter, "", suffix)
                                           : ui.openFileDialog(gbk(u8"打开"), dialogOptions.filter, "");
  if (!chosen || chosen->empty()) return std::nullopt;
  return std::filesystem::path(*chosen);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  // With maxBytes at 100000, a large file is read as 65536 and then 34464 bytes. The last read may
  // fall short, so gcount() tells how much to append.
  while (bytes.size() < maxBytes && in) {
    in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, maxBytes - bytes.size())));
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets the eof and fail bits but not bad, so only a real read error discards
  // the bytes.
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  return ReplaceFileContents(path, bytes);
}

FileOutcome WriteSavedFile(FileKind kind, const std::filesystem::path& path, const std::string& bytes) {
  return {WriteFileBytes(path, bytes) ? FileResult::Ok : FileResult::CannotWrite, kind, {}};
}

}  // namespace velko
