#pragma once
// The terminal's settings in the application profile (sections "Options" and
// "font"), read with their defaults and corrected where a bad value would
// break the view.

#include <string>

namespace velko {

class IniFile;

struct TerminalOptions {
  int maxWidth = 80;     // "max_width"
  int bufferSize = 1000; // "buff_size"
  int tabSize = 2;       // "TABSIZE"
  int hSpacing = 0;      // "h_spacing"
  int vSpacing = 2;      // "v_spacing"
  bool ansiEnabled = true;  // "enable_ansi"
  bool boldAsHigh = true;   // "BoldAsHigh"
  int fontWeight = 400;     // "font_weight"
};

// The ring size and the tab step are divisors: below 1 they fall back to
// their defaults. The ring holds at most 100000 lines, so that a line keeps
// at least one unit of the 100000-unit scroll scale.
constexpr int kMaxBufferSize = 100000;
TerminalOptions ReadTerminalOptions(const IniFile& profile);

// The keys the configuration dialog changes and the view takes over at once.
void ReloadDisplayOptions(const IniFile& profile, TerminalOptions& options);

struct FontSettings {
  std::string faceName = "Fixedsys";  // GBK
  int size = 10;     // height as passed to font creation: > 0 cell height, < 0 character height
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontSettings&) const = default;
};

// The default of "weight": "font_weight" when it lies in 101 ... 600, 600 when
// larger, otherwise 400.
int DefaultFontWeight(int fontWeight);
FontSettings ReadFontSettings(const IniFile& profile);
bool WriteFontSettings(IniFile& profile, const FontSettings& font);

}  // namespace velko
