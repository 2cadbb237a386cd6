#include "sites/character_files.h"

#include "common/paths.h"

namespace velko {

std::filesystem::path CharacterFiles::userFolder(std::string_view user) const {
  return m_folder / "data" / safePathComponent(user);
}

std::filesystem::path CharacterFiles::characterFile(std::string_view user, std::string_view title,
                                                    std::string_view extension) const {
  // The title is made safe on its own and the extension added after it, so a
  // title can never change or hide the extension.
  return userFolder(user) / (safePathComponent(title) + std::string(extension));
}

}  // namespace velko
