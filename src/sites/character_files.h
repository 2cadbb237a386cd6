#pragma once
// The names of the character's files below the program folder. Every name
// taken from outside text (a user name typed at login or read from a file, a
// site title from "mud.dat") becomes one safe path component, so no name can
// lead out of the "data" folder.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velko {

inline constexpr const char* kStartupFileName = "Sarvo.DAT";
// Used when no character is known.
inline constexpr const char* kDefaultAliasFile = "Sarvo.Cmd";
inline constexpr const char* kDefaultTriggerFile = "Sarvo.Trg";
inline constexpr const char* kDefaultTimerFile = "Sarvo.Tm";
// Stand-ins for a user name shorter than 2 bytes and for an empty site title.
inline constexpr const char* kNoUserFolder = "dat";
inline constexpr const char* kNoTitleName = "game";

// The loaders and savers of the alias (".cmd"), trigger (".trg") and timer
// (".tm") files; the formats belong to the automation. Unset ones do nothing.
// The keepers are told of a character's files that were not read because
// the character's data file was refused: a save must not write over them
// with tables that never came from them.
struct CharacterFileSeams {
  using FileOp = std::function<bool(const std::filesystem::path&)>;
  FileOp loadAliases;
  FileOp loadTriggers;
  FileOp loadTimers;
  FileOp saveAliases;
  FileOp saveTriggers;
  FileOp saveTimers;
  FileOp keepAliases;
  FileOp keepTriggers;
  FileOp keepTimers;
};

class CharacterFiles {
 public:
  explicit CharacterFiles(std::filesystem::path programFolder) : m_folder(std::move(programFolder)) {}

  const std::filesystem::path& programFolder() const { return m_folder; }
  std::filesystem::path startupFile() const { return m_folder / kStartupFileName; }
  // "data/<user>"
  std::filesystem::path userFolder(std::string_view user) const;
  // "data/<user>/<title><extension>", extension with its dot: ".dat", ".cmd", ".trg", ".tm".
  std::filesystem::path characterFile(std::string_view user, std::string_view title, std::string_view extension) const;
  std::filesystem::path dataFile(std::string_view user, std::string_view title) const {
    return characterFile(user, title, ".dat");
  }
  std::filesystem::path defaultFile(const char* name) const { return m_folder / name; }

 private:
  std::filesystem::path m_folder;
};

}  // namespace velko
