#pragma once
// The interpreter's own settings from the application profile, section
// "Options": "KeepLastline" and "CR_LF". The switches "bCanExplain",
// "bEasyCmd" and "numpadenable" live in the site record.

#include <string>
#include <string_view>

namespace velko {

class IniFile;

struct CommandSettings {
  bool keepLastLine = true;
  // "CR_LF" as stored: "\n", "\r" and "\t" written as backslash sequences.
  std::string lineBreak = "\\t";
};

CommandSettings ReadCommandSettings(const IniFile& profile);

// The stored "CR_LF" value with its backslash sequences decoded.
std::string DecodeLineBreakSetting(std::string_view stored);

// Every line break of text replaced as "CR_LF" says: CR becomes LF, a run of
// LFs one LF, each LF the decoded value. The stored value "\n" (backslash, n)
// switches this off and returns the text unchanged.
std::string ApplyLineBreakSetting(std::string_view text, std::string_view stored);

}  // namespace velko
