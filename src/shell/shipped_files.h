#pragma once
// The files the program brings along (the skins, the help page, readme.txt)
// are built into the executable and written into the program folder at
// start-up wherever they are missing. A file that is there already is the
// player's and is never replaced, whatever it holds.

#include <filesystem>
#include <string>
#include <vector>

namespace velko {

struct ShippedFile {
  std::string relativePath;  // below the program folder, "/" between parts: "Skins/Zhelezo.skn"
  std::string content;
};

struct InstallReport {
  std::vector<std::filesystem::path> written;
  std::vector<std::filesystem::path> failed;  // a folder or the file could not be made
};

// Writes each missing file (and its folders). A relative path that would
// leave the program folder (absolute, or with a ".." part) is refused.
InstallReport InstallMissingFiles(const std::vector<ShippedFile>& files, const std::filesystem::path& programFolder);

}  // namespace velko
