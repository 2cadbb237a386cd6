#pragma once
// The file names of the profile files, built from outside text (a login
// name, an icon name from the server) that must never leave its folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace velko {

// safePathComponent, and then no "/" and no NUL byte whatever came before
// them, never "", "." or "..".
std::string OneSafeComponent(std::string_view text);

// "qqdat/<user>/selfinfo.dat" below the program folder.
std::filesystem::path SelfInfoFile(const std::filesystem::path& programFolder, std::string_view user);

}  // namespace velko
