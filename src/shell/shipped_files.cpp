#include "shell/shipped_files.h"

#include <system_error>

#include "common/file_replace.h"
#include "common/paths.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

bool staysInside(const fs::path& relative) {
  if (relative.empty() || relative.has_root_path()) return false;
  for (const fs::path& part : relative)
    if (part == "..") return false;
  return true;
}

bool writeNew(const fs::path& target, const std::string& content) {
  if (!CreateFolderPath(target.parent_path())) return false;
  // Written whole or not at all, so a run that stops half-way leaves no cut
  // file that would count as the player's next time.
  return ReplaceFileContents(target, content);
}

}  // namespace

InstallReport InstallMissingFiles(const std::vector<ShippedFile>& files, const fs::path& programFolder) {
  InstallReport report;
  for (const ShippedFile& file : files) {
    fs::path relative = fs::path(file.relativePath).lexically_normal();
    fs::path target = programFolder / relative;
    if (!staysInside(relative)) {
      report.failed.push_back(target);
      continue;
    }
    std::error_code ec;
    // A dangling link or anything else of that name is the player's too.
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
    if (writeNew(target, file.content)) report.written.push_back(target);
    else report.failed.push_back(target);
  }
  return report;
}

}  // namespace velko
