#pragma once
// The terminal's fonts: the stored face when it is installed, else the CJK
// monospace font that setup installs, else the system's fixed font; and the
// cell grid they give.

#include <QFont>
#include <QString>

#include "terminal/terminal_options.h"

namespace velko {

inline constexpr const char* kFallbackFace = "Noto Sans Mono CJK SC";

// The family to use for a stored face name.
QString ResolveFaceName(const QString& requested);
// A font from the stored settings with the given weight (400 normal, 700 bold).
QFont MakeTerminalFont(const FontSettings& settings, int weight);
// The settings that describe a font chosen in the font dialog; "size" is the
// negative character height in pixels, as the stored value of a chosen font is.
FontSettings FontSettingsOf(const QFont& font);

struct CellMetrics {
  int cellWidth = 8;
  int lineHeight = 16;
};

// One cell is the width of a one-byte character and half that of a Chinese
// one, whichever is wider, plus "h_spacing"; a row is the font's height plus
// its leading plus "v_spacing".
CellMetrics MeasureCells(const QFont& font, int hSpacing, int vSpacing);

}  // namespace velko
