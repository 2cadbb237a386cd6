#include "protocol/profile_paths.h"

#include "common/paths.h"

namespace velko {

std::string OneSafeComponent(std::string_view text) {
  std::string name = safePathComponent(text);
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name;
}

std::filesystem::path SelfInfoFile(const std::filesystem::path& programFolder, std::string_view user) {
  return programFolder / "qqdat" / OneSafeComponent(user) / "selfinfo.dat";
}

}  // namespace velko
