#pragma once
// The "系统配置" dialog's model: its fields, the opening defaults, the
// self-confirming 60-second countdown, validation and the writes in their
// fixed order. The Qt dialog only shows and edits `values`.

#include <functional>
#include <optional>
#include <string>

#include "common/signal.h"
#include "sites/site_record.h"

namespace velko {

class HotKeyRegistrar;
class IniFile;
class Scheduler;
class SettingsStore;
class UserInterface;

// What the fields show; open() fills them with the values in effect.
struct SystemConfigValues {
  int buffSize = 1000;
  int maxWidth = 80;
  int hSpacing = 0;
  int vSpacing = 2;
  std::string windowTitle;
  std::string logFileName;
  int boldAsHigh = 1;  // radio: 0 bold font, 1 brightness
  int mMaxLines = 1000;
  int pMaxLines = 1000;
  int hotKeyModifiers = 6;  // 1 Alt, 2 Ctrl, 4 Shift
  int hotKeyVirtualKey = 0;  // 0: the field is empty
  std::string defaultUrl;
  bool keepLastLine = true;
  bool enableAnsi = true;
  bool autoStart = false;
  int tabSize = 2;
  std::string crLf;
  bool numberPad = false;
  bool useDefaultBackground = false;
  bool easyCommands = true;
  bool siteSelection = true;
  bool zmudShow = false;
  bool showAll = false;
  bool showAllWindows = false;
};

// What the frame does once the settings are written.
struct SystemConfigEffects {
  std::function<void(const std::string&, bool, bool)> showText;
  std::function<void(const std::string&)> setLogFileName;
  std::function<void(bool)> setKeepLastLine;
  std::function<void()> clearCommandInput;     // an empty history entry, selected
  std::function<void()> relayoutTerminal;      // "enable_ansi", "BoldAsHigh", spacing, tab at once
  std::function<void()> focusCommandInput;     // the input takes the keyboard, its text selected
  std::function<void(const std::string&)> setWindowTitle;
};

class SystemConfigModel {
 public:
  static constexpr int kTimerId = 1;
  static constexpr int kCountdownStart = 60;

  SystemConfigModel(SettingsStore& store, SiteRecord& site, IniFile& siteList, Scheduler& scheduler,
                    HotKeyRegistrar& hotKeys, UserInterface& ui, SystemConfigEffects effects);
  ~SystemConfigModel();

  SystemConfigValues values;

  // Fills the fields and starts the countdown; `title` is the dialog's own title.
  void open(const std::string& title);
  // Validates and applies. True when the dialog closes; false keeps it open
  // (the message was shown).
  bool confirm();
  void stopCountdown();

  int secondsLeft() const { return m_count; }
  // The title to show, on every tick below 20 seconds.
  Signal<const std::string&>& onTitleChanged() { return m_onTitleChanged; }
  // The countdown confirmed the dialog and it should close.
  Signal<>& onClosed() { return m_onClosed; }

  // The range message for a field, or nothing when all fields are in range.
  std::optional<std::string> validate() const;

 private:
  void tick();
  void write();

  SettingsStore& m_store;
  SiteRecord& m_site;
  IniFile& m_siteList;
  Scheduler& m_scheduler;
  HotKeyRegistrar& m_hotKeys;
  UserInterface& m_ui;
  SystemConfigEffects m_effects;
  std::string m_title;
  int m_count = 0;
  Signal<const std::string&> m_onTitleChanged;
  Signal<> m_onClosed;
};

}  // namespace velko
