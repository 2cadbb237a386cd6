/*
 * Builds the path of a user's saved profile below the program folder.
 */
#include "protocol/profile_paths.h"

#include "common/paths.h"

namespace velko {

std::filesystem::path SelfInfoFile(const std::filesystem::path& programFolder, std::string_view user) {
  return programFolder / "qqdat" / safePathComponent(user) / "selfinfo.dat";
}

}  // namespace velko
