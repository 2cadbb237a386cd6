/*
 * Reads the stored settings into two places: the returned ProgramSettings and the caller's site
 * record, with the line limits going to both. Colours are kept as decimal text and pass through
 * ParseColourText. The download address may stay empty after loading; FallbackDownloadAddress
 * supplies a usable one when an icon is first wanted.
 */
#include "shell/program_settings.h"

#include <cerrno>
#include <cstdlib>

#include "common/text_codec.h"
#include "common/settings_store.h"

namespace velko {

// Blanks and tabs around the number are accepted; empty text, other trailing characters or a value
// outside the range of long give def. The result is cut to 24 bits, so "-1" becomes 0x00FFFFFF.
ColourRef ParseColourText(const std::string& text, ColourRef def) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
  // look out of range.
  errno = 0;
  long value = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE) return def;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return def;
  return static_cast<ColourRef>(value) & 0x00FFFFFFu;
}

ProgramSettings LoadProgramSettings(const SettingsStore& store, SiteRecord& site) {
  ProgramSettings s;
  s.backColour = ParseColourText(store.GetProfileString("windows", "backcolor", "0"), 0);
  // Both defaults are the same grey: 12632256 is 0xC0C0C0, which is rgb(192, 192, 192).
  s.textColour = ParseColourText(store.GetProfileString("windows", "textcolor", "12632256"), rgb(192, 192, 192));

  site.numberPad = store.GetProfileInt("Options", "numpadenable", 0);
  site.defaultListColours = store.GetProfileInt("Options", "bUseDefaultBk", 0);
  site.easyCommands = store.GetProfileInt("Options", "bEasyCmd", 1);
  site.syntaxSwitch = store.GetProfileInt("Options", "bCanExplain", 1);
  site.displayOption = store.GetProfileInt("Options", "bUseZmudShow", 0);
  site.showAll = store.GetProfileInt("Options", "bShowAll", 0);
  site.showAllWindows = store.GetProfileInt("Options", "bShowAllWin", 0);
  // The one further switch that start-up turns on: the first "who" is still to come.
  site.firstWhoQuery = 1;
  site.downloadAddress = store.GetProfileString("Download", "DefaultUrl", "");
  s.mMaxLines = store.GetProfileInt("Options", "iMMaxline", 1000);
  s.pMaxLines = store.GetProfileInt("Options", "iPMaxline", 1000);
  site.mMaxLines = s.mMaxLines;
  site.pMaxLines = s.pMaxLines;
  s.logFileName = store.GetProfileString("Options", "LogFileName", "VelkoLog.txt");
  // The default 6 is Ctrl (2) plus Shift (4), and key 96 is the keypad's 0.
  site.hideKeyModifiers = static_cast<std::uint16_t>(store.GetProfileInt("HotKey", "HotKeymod", 6));
  site.hideKeyVirtualKey = static_cast<std::uint16_t>(store.GetProfileInt("HotKey", "HotKeyvky", 96));

  s.terminalFont = ReadFontSettings(store.profile());

  s.windowTitle = store.GetProfileString("Options", "wintitles_boss", "Velko/[Rundel]");
  return s;
}

std::string FallbackDownloadAddress(const SettingsStore& store) {
  std::string address = store.GetProfileString("Download", "FallbackUrl", kBuiltInDownloadAddress);
  // The length test covers the stored text too, so the result has at least 7 bytes and
  // DownloadIcon can use it without testing again.
  return address.size() < kShortestDownloadAddress ? std::string(kBuiltInDownloadAddress) : address;
}

void ReadVelkoSwitches(const SettingsStore& store, SiteRecord& site) {
  site.musicOption = store.ReadVelkoSwitch("midi", "1");
  site.autoPop = store.ReadVelkoSwitch("autopop", "0");
  site.clearChatHistory = store.ReadVelkoSwitch("clearqqhis", "1");
  site.soundOption = store.ReadVelkoSwitch("wav", "1");
}

}  // namespace velko
