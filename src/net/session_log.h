#pragma once
// The session log: a text file below the program folder that receives every
// text shown in the terminal while logging is on, ANSI sequences included.
// The file is opened for each write and closed again, so it can be read,
// moved or deleted while the client runs.

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace velko {

class IniFile;

class SessionLog {
 public:
  // The local wall-clock time for the header; tests give a fixed one.
  using LocalTime = std::function<std::tm()>;
  static std::tm systemLocalTime();

  // profile is the application profile, where the switch "bCanLogMsg" lives;
  // fileName is the setting "LogFileName" (GBK), canLogMsg the switch as read.
  SessionLog(IniFile& profile, std::filesystem::path programFolder, std::string fileName, bool canLogMsg,
             LocalTime localTime = systemLocalTime);

  // At frame creation: opens the log when the switch is on and a name is set.
  void Start();
  // Replaces the file with a fresh header; false when it cannot be created.
  bool OpenLog(const std::filesystem::path& path);
  // Appends one shown text and a line end while the log is writable.
  void WriteLog(const std::string& text);
  // What ShowText hands over: written only while logging is switched on.
  void Show(const std::string& text);
  // The command "保存在主窗口中显示的内容"; returns the new state (the check mark).
  bool ToggleLogging();

  bool enabled() const { return m_canLogMsg; }  // the menu item's check mark
  bool opened() const { return m_opened; }
  bool writable() const { return m_writable; }
  const std::filesystem::path& path() const { return m_path; }
  void setFileName(std::string fileName) { m_fileName = std::move(fileName); }
  const std::string& fileName() const { return m_fileName; }

  static constexpr const char8_t* toggleCommand = u8"保存在主窗口中显示的内容";

 private:
  std::filesystem::path configuredPath() const;

  IniFile& m_profile;
  std::filesystem::path m_folder;
  std::string m_fileName;
  bool m_canLogMsg = false;
  LocalTime m_localTime;
  std::filesystem::path m_path;
  bool m_opened = false;
  bool m_writable = false;
  bool m_writing = false;
};

}  // namespace velko
