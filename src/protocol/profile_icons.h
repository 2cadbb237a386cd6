#pragma once
// The picture file of a profile's icon text. The text is checked as the
// server's players write it: behind "0000", cut to its last five characters;
// when those are digits the icon is that number, a file of the icon
// downloads ("Icon/_NNNNN.gif"); otherwise the text is a name, the file
// "img/icon/<name>.gif" below the program folder, the name made one safe
// path component so that a name from the server never leaves that folder.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/signal.h"

namespace velko {

// The icon number of an icon text by the check above; nullopt for a name.
std::optional<int> ProfileIconNumber(std::string_view iconText);

// The file of an icon text below the program folder.
std::filesystem::path ProfileIconFile(const std::filesystem::path& programFolder, std::string_view iconText);

class ProfileIcons {
 public:
  // `download` fetches icon n into its file (the icon downloads of the frame).
  ProfileIcons(std::filesystem::path programFolder, std::function<void(int)> download);

  std::filesystem::path file(std::string_view iconText) const { return ProfileIconFile(m_folder, iconText); }
  // Asks for the download of a numbered icon whose file is missing; true
  // when it asked. A name is never downloaded.
  bool ensure(std::string_view iconText) const;

  // A downloaded file has arrived (the icon downloads' onFileReady); the
  // pictures showing it load it again.
  void fileReady(const std::filesystem::path& file) { m_onFileReady.notify(file); }
  Signal<const std::filesystem::path&>& onFileReady() { return m_onFileReady; }

 private:
  std::filesystem::path m_folder;
  std::function<void(int)> m_download;
  Signal<const std::filesystem::path&> m_onFileReady;
};

}  // namespace velko
