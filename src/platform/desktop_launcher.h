#pragma once
// Handing a file or an address to the desktop, and starting a program of our
// own. Each call says only whether the hand-over worked; what the opened
// program does afterwards is not ours to know.

#include <filesystem>
#include <string>

namespace velko {

class DesktopLauncher {
 public:
  virtual ~DesktopLauncher() = default;
  // Opens a local file with the desktop's default "open" action.
  virtual bool openFile(const std::filesystem::path& file) = 0;
  // Opens an address ("http://...") in the player's browser.
  virtual bool openAddress(const std::string& address) = 0;
  // Starts an executable detached from us, in its own folder.
  virtual bool startProgram(const std::filesystem::path& program) = 0;
};

}  // namespace velko
