/*
 * Finds the help menu's targets in the program folder and hands them to the desktop, turning a
 * refusal into a GBK message box. The path methods only build paths, and openHelp and openHistory
 * pass theirs to openFile, which tests and reports. runUpdate takes its own route: question,
 * program start, then logout, with a result that tells the caller whether to exit.
 */
#include "shell/help_commands.h"

#include <system_error>

#include "common/text_codec.h"
#include "platform/desktop_launcher.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "platform/user_interface.h"

namespace velko {

namespace fs = std::filesystem;

HelpCommands::HelpCommands(const fs::path& programFolder, const WebAddresses& addresses, DesktopLauncher& desktop,
                           UserInterface& ui, CommandSink& commands, ConnectionControl& connection)
    : m_folder(programFolder),
      m_addresses(addresses),
      m_desktop(desktop),
      m_ui(ui),
      m_commands(commands),
      m_connection(connection) {}

fs::path HelpCommands::helpFile() const {
  // The error_code form keeps a failed lookup from throwing; any error counts as no help.chm and
  // selects help.htm, whose own existence is tested only in openFile.
  std::error_code ec;
  fs::path chm = m_folder / "help.chm";
  return fs::is_regular_file(chm, ec) ? chm : m_folder / "help" / "help.htm";
}

fs::path HelpCommands::historyFile() const { return m_folder / "readme.txt"; }

fs::path HelpCommands::updateProgram() const { return m_folder / "AutoUpdate"; }

void HelpCommands::openHelp() { openFile(helpFile()); }

void HelpCommands::openHistory() { openFile(historyFile()); }

void HelpCommands::openForum() {
  if (!m_desktop.openAddress(m_addresses.forum))
    m_ui.messageBox(gbk(u8"无法打开论坛地址: ") + m_addresses.forum, gbk(u8"错误"), MessageButtons::Ok,
                    MessageIcon::Warning);
}

void HelpCommands::openFile(const fs::path& file) {
  std::error_code ec;
  // File names are UTF-8 bytes of the file system; the message box takes GBK.
  if (!fs::is_regular_file(file, ec) || !m_desktop.openFile(file))
    m_ui.messageBox(gbk(u8"无法打开文件: ") + utf8ToGbk(file.string()), gbk(u8"错误"), MessageButtons::Ok, MessageIcon::Warning);
}

bool HelpCommands::runUpdate() {
  if (m_ui.messageBox(gbk(u8"要进行更新就要关闭当前的Velko，是不是要关闭呢？"), gbk(u8"警告"), MessageButtons::YesNo,
                      MessageIcon::Warning) != MessageResult::Yes)
    return false;
  // The update program is started before the connection is touched, so a failed start leaves the
  // session as it was.
  if (!m_desktop.startProgram(updateProgram())) {
    m_ui.messageBox(gbk(u8"无法运行更新程序!请检查是不是有AutoUpdate在安装目录中!"), gbk(u8"错误"));
    return false;
  }
  // The quit line needs the open connection, so it has to go out before Disconnect.
  if (m_connection.IsConnected()) {
    m_commands.SendCommand("quit", false);
    m_connection.Disconnect();
  }
  return true;
}

}  // namespace velko
