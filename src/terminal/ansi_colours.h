#pragma once
// The terminal's colour table: sixteen ANSI colours, each generated from an
// on-level and an off-level or taken from the palette, and the two default
// colours that plain white text and a missing background always use.

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/attribute_slot.h"

namespace velko {

class IniFile;

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};

// A stored colour is 0x00BBGGRR, red in the low byte.
Rgb RgbFromColourRef(std::int64_t value);
std::int64_t ColourRefFromRgb(const Rgb& c);

struct AnsiColourTable {
  bool prop0 = true;
  bool prop1 = true;
  int dim0 = 192;
  int neg0 = 0;
  int dim1 = 255;
  int neg1 = 0;
  std::array<Rgb, 16> palette{};

  // The defaults of a fresh installation.
  static AnsiColourTable defaults();
  // The colour of index i (0 ... 15) as the terminal paints it. Bright
  // black, generated, is the grey halfway between the bright levels.
  Rgb colourOf(int index) const;
  bool operator==(const AnsiColourTable&) const = default;
};

// Basic colour j (0 ... 7: black, red, green, yellow, blue, magenta, cyan,
// white) with each of its components at the on-level, the others at the off-level.
Rgb GeneratedColour(int basic, int onLevel, int offLevel);

// Section "AnsiColors" of the application profile.
AnsiColourTable LoadAnsiColours(const IniFile& profile);
bool SaveAnsiColours(IniFile& profile, const AnsiColourTable& table);

// The "%d%d%d" key of palette entry 8i + j, component c.
std::string PaletteKey(int i, int j, int c);

// "windows"/"textcolor" and "backcolor": decimal text of the colour; text that
// is not one number gives the default.
Rgb ReadColourSetting(const IniFile& profile, std::string_view key, Rgb def);
bool WriteColourSetting(IniFile& profile, std::string_view key, const Rgb& colour);

// Everything that decides the colours of a painted run.
struct ColourSettings {
  AnsiColourTable table = AnsiColourTable::defaults();
  Rgb textColour{192, 192, 192};
  Rgb backColour{0, 0, 0};
  bool ansiEnabled = true;
};

struct AttributeColours {
  bool boldFont = false;
  Rgb foreground;
  Rgb background;
  bool operator==(const AttributeColours&) const = default;
};

// The font choice, text colour and background colour of a slot.
AttributeColours SelectAttributeColours(const AttributeSlot& slot, const ColourSettings& settings);

}  // namespace velko
