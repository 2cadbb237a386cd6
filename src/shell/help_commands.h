#pragma once
// The items of the help menu: the help page, the history (readme.txt), the
// forum, and the update, which hands over to the AutoUpdate program in the
// program folder and then ends this one.

#include <filesystem>
#include <string>

#include "shell/web_addresses.h"

namespace velko {

class CommandSink;
class ConnectionControl;
class DesktopLauncher;
class UserInterface;

class HelpCommands {
 public:
  HelpCommands(const std::filesystem::path& programFolder, const WebAddresses& addresses, DesktopLauncher& desktop,
               UserInterface& ui, CommandSink& commands, ConnectionControl& connection);

  // "help.chm" in the program folder when it exists, else "help/help.htm".
  std::filesystem::path helpFile() const;
  std::filesystem::path historyFile() const;
  std::filesystem::path updateProgram() const;

  // Each opens its file or address with the desktop; a missing file or a
  // refused hand-over is reported in a message box.
  void openHelp();
  void openHistory();
  void openForum();

  // "自动升级": asks first; on yes starts the update program. True when this
  // program is to take its exit path now (the update runs); false when the
  // player said no or the program could not be started (we keep running).
  bool runUpdate();

 private:
  void openFile(const std::filesystem::path& file);

  std::filesystem::path m_folder;
  WebAddresses m_addresses;
  DesktopLauncher& m_desktop;
  UserInterface& m_ui;
  CommandSink& m_commands;
  ConnectionControl& m_connection;
};

}  // namespace velko
