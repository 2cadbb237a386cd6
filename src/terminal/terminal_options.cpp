/*
 * Reads the terminal's options and font from the profile and writes the font back.
 * ReadTerminalOptions sets the start-up values, then passes the struct to ReloadDisplayOptions,
 * which can run again later and leaves width, ring size and bold weight alone. The font's own
 * weight borrows its default from the bold weight.
 */
#include "terminal/terminal_options.h"

#include "common/ini_file.h"

namespace velko {

namespace {
constexpr std::string_view kOptions = "Options";
constexpr std::string_view kFont = "font";
}  // namespace

TerminalOptions ReadTerminalOptions(const IniFile& profile) {
  TerminalOptions o;
  o.maxWidth = profile.getInt(kOptions, "max_width", 80);
  o.bufferSize = profile.getInt(kOptions, "buff_size", 1000);
  // Zero or less means the default, not the nearest valid size: -5 becomes 1000, while 250000 is
  // cut to 100000.
  if (o.bufferSize < 1) o.bufferSize = 1000;
  if (o.bufferSize > kMaxBufferSize) o.bufferSize = kMaxBufferSize;
  o.fontWeight = profile.getInt(kOptions, "font_weight", 400);
  ReloadDisplayOptions(profile, o);
  return o;
}

void ReloadDisplayOptions(const IniFile& profile, TerminalOptions& o) {
  o.tabSize = profile.getInt(kOptions, "TABSIZE", 2);
  if (o.tabSize < 1) o.tabSize = 2;
  o.hSpacing = profile.getInt(kOptions, "h_spacing", 0);
  o.vSpacing = profile.getInt(kOptions, "v_spacing", 2);
  o.ansiEnabled = profile.getInt(kOptions, "enable_ansi", 1) != 0;
  o.boldAsHigh = profile.getInt(kOptions, "BoldAsHigh", 1) != 0;
}

int DefaultFontWeight(int fontWeight) {
  if (fontWeight > 600) return 600;
  if (fontWeight > 100) return fontWeight;
  return 400;
}

FontSettings ReadFontSettings(const IniFile& profile) {
  FontSettings f;
  // Used only when "weight" is missing: a stored "weight" is taken as it is, without this range
  // check.
  int weightDefault = DefaultFontWeight(profile.getInt(kOptions, "font_weight", 400));
  f.faceName = profile.getString(kFont, "facename", "Fixedsys");
  f.size = profile.getInt(kFont, "size", 10);
  f.weight = profile.getInt(kFont, "weight", weightDefault);
  f.italic = profile.getInt(kFont, "italic", 0) != 0;
  f.underline = profile.getInt(kFont, "underline", 0) != 0;
  f.strikeOut = profile.getInt(kFont, "strikeout", 0) != 0;
  return f;
}

bool WriteFontSettings(IniFile& profile, const FontSettings& f) {
  profile.holdWrites();  // one save for the whole font
  bool ok = profile.writeString(kFont, "facename", f.faceName);
  // The write stands left of &&, so it runs even after an earlier one failed, and ok still
  // remembers the failure.
  ok = profile.writeInt(kFont, "strikeout", f.strikeOut ? 1 : 0) && ok;
  ok = profile.writeInt(kFont, "underline", f.underline ? 1 : 0) && ok;
  ok = profile.writeInt(kFont, "italic", f.italic ? 1 : 0) && ok;
  ok = profile.writeInt(kFont, "weight", f.weight) && ok;
  ok = profile.writeInt(kFont, "size", f.size) && ok;
  // releaseWrites comes first so that the hold ends even when a write has failed.
  return profile.releaseWrites() && ok;
}

}  // namespace velko
