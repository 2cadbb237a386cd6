#pragma once
// The desktop port on Qt: files and addresses go to QDesktopServices (the
// desktop's default handler), programs are started detached with QProcess.

#include "platform/desktop_launcher.h"

namespace velko {

class QtDesktopLauncher : public DesktopLauncher {
 public:
  bool openFile(const std::filesystem::path& file) override;
  bool openAddress(const std::string& address) override;
  bool startProgram(const std::filesystem::path& program) override;
};

}  // namespace velko
