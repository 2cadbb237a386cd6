/*
 * Runs the settings dialog from filling its fields to saving them. open() copies the current
 * settings and the site record into `values` and starts a one-second timer; tick() counts down and
 * confirms by itself at zero. Both that path and the user's own go through confirm(), which checks
 * the fields, claims the hot key and only then calls write(), so a refusal leaves the stored
 * settings as they were. write() brings the profile, the site list, the site record and the
 * running frame up to date in turn.
 */
#include "shell/system_config.h"

#include <cstdio>

#include "commands/command_settings.h"
#include "common/ini_file.h"
#include "common/text_codec.h"
#include "platform/scheduler.h"
#include "platform/user_interface.h"
#include "shell/hot_keys.h"
#include "common/settings_store.h"
#include "terminal/terminal_options.h"

namespace velko {

namespace {
constexpr const char* kOptions = "Options";

std::string rangeMessage(int low, int high) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%d", low);
  // Copied out because buf is used again for the upper bound.
  std::string lo = buf;
  std::snprintf(buf, sizeof buf, "%d", high);
  return gbk(u8"请输入一个介于 ") + lo + gbk(u8" 和 ") + buf + gbk(u8" 之间的整数。");
}
}  // namespace

SystemConfigModel::SystemConfigModel(SettingsStore& store, SiteRecord& site, IniFile& siteList,
                                     Scheduler& scheduler, HotKeyRegistrar& hotKeys, UserInterface& ui,
                                     SystemConfigEffects effects)
    : m_store(store),
      m_site(site),
      m_siteList(siteList),
      m_scheduler(scheduler),
      m_hotKeys(hotKeys),
      m_ui(ui),
      m_effects(std::move(effects)) {}

// The timer's callback holds `this`, so it must not outlive the model.
SystemConfigModel::~SystemConfigModel() { stopCountdown(); }

void SystemConfigModel::open(const std::string& title) {
  // The fields show the values in effect: each is read the way the part that
  // uses it reads it, with the same defaults, so confirming an untouched
  // dialog writes back what the program already does.
  SystemConfigValues& v = values;
  const TerminalOptions terminal = ReadTerminalOptions(m_store.profile());
  const CommandSettings commands = ReadCommandSettings(m_store.profile());
  v.buffSize = terminal.bufferSize;
  v.maxWidth = terminal.maxWidth;
  v.hSpacing = terminal.hSpacing;
  v.vSpacing = terminal.vSpacing;
  v.tabSize = terminal.tabSize;
  v.enableAnsi = terminal.ansiEnabled;
  // The field is a radio button's index, not a flag, hence the int.
  v.boldAsHigh = terminal.boldAsHigh ? 1 : 0;
  v.keepLastLine = commands.keepLastLine;
  v.crLf = commands.lineBreak;
  v.windowTitle = m_store.GetProfileString(kOptions, "wintitles_boss", "Velko/[Rundel]");
  v.logFileName = m_store.GetProfileString(kOptions, "LogFileName", "VelkoLog.txt");
  v.useDefaultBackground = m_store.GetProfileInt(kOptions, "bUseDefaultBk", 0) != 0;
  v.easyCommands = m_store.GetProfileInt(kOptions, "bEasyCmd", 1) != 0;
  // These come from the current site record.
  v.hotKeyModifiers = m_site.hideKeyModifiers;
  v.hotKeyVirtualKey = m_site.hideKeyVirtualKey;
  v.autoStart = m_site.autoStart != 0;
  v.numberPad = m_site.numberPad != 0;
  v.siteSelection = m_site.siteSelection != 0;
  v.zmudShow = m_site.displayOption != 0;
  v.showAll = m_site.showAll != 0;
  v.showAllWindows = m_site.showAllWindows != 0;
  v.mMaxLines = m_site.mMaxLines;
  v.pMaxLines = m_site.pMaxLines;
  v.defaultUrl = m_site.downloadAddress.str();

  m_title = title;
  m_count = kCountdownStart;
  m_scheduler.startTimer(kTimerId, 1000, true, [this] { tick(); });
}

void SystemConfigModel::stopCountdown() { m_scheduler.stopTimer(kTimerId); }

void SystemConfigModel::tick() {
  --m_count;
  // The count starts at 60, so the 41st tick is the first to change the title, with "19"; the
  // two-digit format then gives "09" and finally "00".
  if (m_count < 20) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", m_count < 0 ? 0 : m_count);
    m_onTitleChanged.notify(m_title + ": " + buf + gbk(u8"秒后关闭!"));
  }
  if (m_count <= 0) {
    // Stopped before confirm() is tried: the count stays at zero or below, so a refused confirm()
    // would otherwise be repeated on each later tick. After a refusal the dialog stays open
    // without a countdown and waits for the user.
    stopCountdown();
    // Only the countdown signals the close; a caller that runs confirm() itself learns the outcome
    // from its return value.
    if (confirm()) m_onClosed.notify();
  }
}

std::optional<std::string> SystemConfigModel::validate() const {
  struct Range {
    int value, low, high;
  };
  const Range ranges[] = {
      {values.buffSize, 100, 100000}, {values.maxWidth, 10, 400}, {values.mMaxLines, 300, 5000},
      {values.pMaxLines, 300, 5000},  {values.tabSize, 1, 80},
  };
  // Both bounds are allowed and the first field out of range, in table order, decides the message:
  // a maxWidth of 400 passes, 401 is refused with the numbers 10 and 400.
  for (const Range& r : ranges)
    if (r.value < r.low || r.value > r.high) return rangeMessage(r.low, r.high);
  // Taken from the field's own type, so the check follows when the record's capacity changes. It
  // counts bytes, not characters.
  constexpr std::size_t urlCapacity = decltype(SiteRecord::downloadAddress)::capacity;
  if (values.defaultUrl.size() > urlCapacity)
    return gbk(u8"缺省的头像文件下载地址不能超过") + std::to_string(urlCapacity) + gbk(u8"个字节!");
  return std::nullopt;
}

bool SystemConfigModel::confirm() {
  if (auto problem = validate()) {
    m_ui.messageBox(*problem, "Velko", MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  // Tested before the hot key service is touched, so an empty field does not cost the player the
  // key now registered.
  if (values.hotKeyVirtualKey == 0) {
    m_ui.messageBox(gbk(u8"热键为空请输入热键!"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  // Where the desktop has no global keys at all no choice of key can succeed:
  // the key is kept for a desktop that has them, the rest is saved, and the
  // dialog says so once instead of refusing to close.
  const bool globalKeys = m_hotKeys.available();
  if (globalKeys) {
    // The id is given up first, so that the new key, or the same one again, can be registered
    // under it.
    m_hotKeys.unregisterHotKey(kHideHotKeyId);
    if (!m_hotKeys.registerHotKey(kHideHotKeyId, values.hotKeyModifiers, values.hotKeyVirtualKey)) {
      m_ui.messageBox(gbk(u8"热键注册失败,请重新设置热键!"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
      return false;
    }
  }
  // Nothing below refuses any more, so the countdown must not confirm a second time. When tick()
  // got here the timer has already been stopped.
  stopCountdown();
  if (!globalKeys && m_effects.showText)
    m_effects.showText(gbk(u8"这个桌面不支持全局热键, 隐藏热键已保存, 但现在不起作用。"), true, true);
  write();
  return true;
}

// Expects values that confirm() has accepted. The profile is written first, then the site record,
// and the frame's callbacks come after both, so a callback that reads a setting back finds the new
// one.
void SystemConfigModel::write() {
  const SystemConfigValues& v = values;
  SettingsStore& s = m_store;
  s.WriteProfileInt("HotKey", "HotKeymod", v.hotKeyModifiers);
  s.WriteProfileInt("HotKey", "HotKeyvky", v.hotKeyVirtualKey);
  // The record holds 16-bit fields, so the ints are narrowed explicitly.
  m_site.hideKeyModifiers = static_cast<std::uint16_t>(v.hotKeyModifiers);
  m_site.hideKeyVirtualKey = static_cast<std::uint16_t>(v.hotKeyVirtualKey);
  s.WriteProfileInt(kOptions, "h_spacing", v.hSpacing);
  s.WriteProfileInt(kOptions, "v_spacing", v.vSpacing);
  s.WriteProfileInt(kOptions, "max_width", v.maxWidth);
  s.WriteProfileInt(kOptions, "buff_size", v.buffSize);
  s.WriteProfileInt(kOptions, "enable_ansi", v.enableAnsi ? 1 : 0);
  s.WriteProfileInt(kOptions, "TABSIZE", v.tabSize);
  s.WriteProfileInt(kOptions, "BoldAsHigh", v.boldAsHigh);
  s.WriteProfileInt(kOptions, "KeepLastline", v.keepLastLine ? 1 : 0);
  // Automatic start belongs to one site, so it goes into the site list under that site's name and
  // not into the general options.
  m_siteList.writeString(m_site.name.str(), "AutoStart", v.autoStart ? "1" : "0");
  s.WriteProfileString("Download", "DefaultUrl", v.defaultUrl);
  s.WriteProfileInt(kOptions, "numpadenable", v.numberPad ? 1 : 0);
  s.WriteProfileInt(kOptions, "bUseDefaultBk", v.useDefaultBackground ? 1 : 0);
  s.WriteProfileString(kOptions, "wintitles_boss", v.windowTitle);
  s.WriteProfileString(kOptions, "CR_LF", v.crLf);
  s.WriteProfileString(kOptions, "LogFileName", v.logFileName);
  s.WriteProfileInt(kOptions, "bEasyCmd", v.easyCommands ? 1 : 0);
  s.WriteProfileInt(kOptions, "bUsedpelu", v.siteSelection ? 1 : 0);
  s.WriteProfileInt(kOptions, "bUseZmudShow", v.zmudShow ? 1 : 0);
  s.WriteProfileInt(kOptions, "bShowAll", v.showAll ? 1 : 0);
  s.WriteProfileInt(kOptions, "bShowAllWin", v.showAllWindows ? 1 : 0);
  s.WriteProfileInt(kOptions, "iPMaxline", v.pMaxLines);
  s.WriteProfileInt(kOptions, "iMMaxline", v.mMaxLines);

  // open() takes the display switches, line limits and download address from this record and not
  // from the profile; without these assignments a reopened dialog would show the old values.
  m_site.showAll = v.showAll;
  m_site.displayOption = v.zmudShow;
  m_site.easyCommands = v.easyCommands;
  m_site.showAllWindows = v.showAllWindows;
  m_site.mMaxLines = v.mMaxLines;
  m_site.pMaxLines = v.pMaxLines;
  m_site.downloadAddress = v.defaultUrl;
  const SystemConfigEffects& e = m_effects;
  // Each callback is optional, and calling an empty std::function would throw, hence the test
  // before each one.
  if (e.showText) e.showText(gbk(u8"设置已经更改，重新启动才能全部生效:)"), true, true);
  if (e.setLogFileName) e.setLogFileName(v.logFileName);
  if (e.setKeepLastLine) e.setKeepLastLine(v.keepLastLine);
  if (e.clearCommandInput) e.clearCommandInput();
  m_site.autoStart = v.autoStart;
  m_site.defaultListColours = v.useDefaultBackground;
  if (e.relayoutTerminal) e.relayoutTerminal();
  if (e.setWindowTitle) e.setWindowTitle(v.windowTitle);
  if (e.focusCommandInput) e.focusCommandInput();
  m_site.siteSelection = v.siteSelection;
}

}  // namespace velko
