#pragma once
// The file names of the profile files, built from outside text (a login
// name, an icon name from the server) that must never leave its folder:
// each becomes one name through safePathComponent (common/paths.h).

#include <filesystem>
#include <string>
#include <string_view>

namespace velko {

// "qqdat/<user>/selfinfo.dat" below the program folder.
std::filesystem::path SelfInfoFile(const std::filesystem::path& programFolder, std::string_view user);

}  // namespace velko
