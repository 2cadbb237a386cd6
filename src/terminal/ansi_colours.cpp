#include "terminal/ansi_colours.h"

#include <charconv>
#include <string>

#include "common/ini_file.h"

namespace velko {

namespace {

constexpr std::string_view kSection = "AnsiColors";
constexpr std::string_view kWindows = "windows";

// Red, green and blue flags of the eight basic colours.
constexpr bool kBasic[8][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                               {true, true, false},   {false, false, true}, {true, false, true},
                               {false, true, true},   {true, true, true}};

int component(const Rgb& c, int i) { return i == 0 ? c.r : (i == 1 ? c.g : c.b); }
void setComponent(Rgb& c, int i, int v) { (i == 0 ? c.r : (i == 1 ? c.g : c.b)) = v; }

// Bright black ("ESC[1;30m"): a grey that shows on the default black background.
constexpr Rgb kBrightBlack{128, 128, 128};

// A parameter that may run outside 0 ... 255 in a hand-edited file paints as
// its low 8 bits, as the colour registers take it.
Rgb low8(const Rgb& c) { return {c.r & 0xFF, c.g & 0xFF, c.b & 0xFF}; }

}  // namespace

Rgb RgbFromColourRef(std::int64_t value) {
  return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
          static_cast<int>((value >> 16) & 0xFF)};
}

std::int64_t ColourRefFromRgb(const Rgb& c) {
  return (c.r & 0xFF) | ((c.g & 0xFF) << 8) | (static_cast<std::int64_t>(c.b & 0xFF) << 16);
}

Rgb GeneratedColour(int basic, int onLevel, int offLevel) {
  Rgb c;
  for (int i = 0; i < 3; ++i) setComponent(c, i, (kBasic[basic & 7][i] ? onLevel : offLevel) & 0xFF);
  return c;
}

AnsiColourTable AnsiColourTable::defaults() {
  AnsiColourTable t;
  for (int j = 0; j < 8; ++j) {
    t.palette[static_cast<std::size_t>(j)] = GeneratedColour(j, 192, 0);
    t.palette[static_cast<std::size_t>(8 + j)] = GeneratedColour(j, 255, 0);
  }
  t.palette[8] = kBrightBlack;
  return t;
}

Rgb AnsiColourTable::colourOf(int index) const {
  // A bright background without a colour named (never produced by the
  // interpreter, but a slot is plain data) must not index outside the table.
  index &= 15;
  if (index < 8 && prop0) return GeneratedColour(index, dim0, neg0);
  if (index == 8 && prop1) {
    // Made of off-levels alone it would be black on the black background,
    // and servers draw with it: the grey halfway between the levels.
    const int grey = ((dim1 & 0xFF) + (neg1 & 0xFF) + 1) / 2;
    return {grey, grey, grey};
  }
  if (index >= 8 && prop1) return GeneratedColour(index - 8, dim1, neg1);
  return low8(palette[static_cast<std::size_t>(index)]);
}

std::string PaletteKey(int i, int j, int c) {
  return std::to_string(i) + std::to_string(j) + std::to_string(c);
}

AnsiColourTable LoadAnsiColours(const IniFile& profile) {
  AnsiColourTable t = AnsiColourTable::defaults();
  t.prop0 = profile.getInt(kSection, "prop0", 1) != 0;
  t.prop1 = profile.getInt(kSection, "prop1", 1) != 0;
  t.dim0 = profile.getInt(kSection, "dim0", 192);
  t.dim1 = profile.getInt(kSection, "dim1", 255);
  t.neg0 = profile.getInt(kSection, "neg0", 0);
  t.neg1 = profile.getInt(kSection, "neg1", 0);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 8; ++j) {
      Rgb& entry = t.palette[static_cast<std::size_t>(8 * i + j)];
      for (int c = 0; c < 3; ++c) setComponent(entry, c, profile.getInt(kSection, PaletteKey(i, j, c), component(entry, c)));
    }
  }
  return t;
}

bool SaveAnsiColours(IniFile& profile, const AnsiColourTable& t) {
  profile.holdWrites();  // one save for the whole table
  bool ok = profile.writeInt(kSection, "prop0", t.prop0 ? 1 : 0);
  ok = profile.writeInt(kSection, "prop1", t.prop1 ? 1 : 0) && ok;
  ok = profile.writeInt(kSection, "dim0", t.dim0) && ok;
  ok = profile.writeInt(kSection, "dim1", t.dim1) && ok;
  ok = profile.writeInt(kSection, "neg0", t.neg0) && ok;
  ok = profile.writeInt(kSection, "neg1", t.neg1) && ok;
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 2; ++i) {
      const Rgb& entry = t.palette[static_cast<std::size_t>(8 * i + j)];
      for (int c = 0; c < 3; ++c) ok = profile.writeInt(kSection, PaletteKey(i, j, c), component(entry, c)) && ok;
    }
  }
  return profile.releaseWrites() && ok;
}

Rgb ReadColourSetting(const IniFile& profile, std::string_view key, Rgb def) {
  std::string text = profile.getString(kWindows, key, "");
  long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end == first) return def;
  return RgbFromColourRef(value);
}

bool WriteColourSetting(IniFile& profile, std::string_view key, const Rgb& colour) {
  return profile.writeString(kWindows, key, std::to_string(ColourRefFromRgb(colour)));
}

AttributeColours SelectAttributeColours(const AttributeSlot& slot, const ColourSettings& s) {
  AttributeColours out;
  out.boldFont = slot.bold;
  if (!s.ansiEnabled) {
    out.foreground = s.textColour;
    out.background = s.backColour;
    return out;
  }
  if (slot.fgBright) {
    out.foreground = s.table.colourOf(slot.fg - 22);
  } else if (slot.fg == 37 || slot.fg == 0) {
    out.foreground = s.textColour;
  } else {
    out.foreground = s.table.colourOf(slot.fg - 30);
  }
  if (slot.bgBright) {
    out.background = s.table.colourOf(slot.bg - 32);
  } else if (slot.bg == 0 || slot.bg == 40) {
    out.background = s.backColour;
  } else {
    out.background = s.table.colourOf(slot.bg - 40);
  }
  return out;
}

}  // namespace velko
