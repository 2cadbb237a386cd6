/*
 * Reads the interpreter's two options and applies the line-break one: ApplyLineBreakSetting
 * decodes the stored value once, then puts it in place of the breaks in a text.
 */
#include "commands/command_settings.h"

#include "common/ini_file.h"

namespace velko {

CommandSettings ReadCommandSettings(const IniFile& profile) {
  CommandSettings s;
  s.keepLastLine = profile.getInt("Options", "KeepLastline", 1) != 0;
  s.lineBreak = profile.getString("Options", "CR_LF", "\\t");
  return s;
}

std::string DecodeLineBreakSetting(std::string_view stored) {
  std::string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // A backslash that ends the value or stands before another letter is kept as it is; '\0' marks
    // such a letter.
    if (stored[i] == '\\' && i + 1 < stored.size()) {
      char next = stored[i + 1];
      char decoded = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\0';
      if (decoded != '\0') {
        out += decoded;
        ++i;
        continue;
      }
    }
    out += stored[i];
  }
  return out;
}

std::string ApplyLineBreakSetting(std::string_view text, std::string_view stored) {
  if (stored == "\\n") return std::string(text);
  // CR and LF are below 0x40, so they never are the second byte of a GBK character.
  const std::string replacement = DecodeLineBreakSetting(stored);
  std::string out;
  out.reserve(text.size());
  bool inBreak = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      // Only the first byte of a run writes the replacement: with "\t" stored, "a\r\n\nb" becomes
      // a, one tab, b.
      if (!inBreak) out += replacement;
      inBreak = true;
      continue;
    }
    inBreak = false;
    out += c;
  }
  return out;
}

}  // namespace velko
