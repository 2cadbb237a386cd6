/*
 * Converts stored font settings to a QFont and back, and measures the character grid a font gives.
 * MakeTerminalFont takes its family from ResolveFaceName and compares it with the requested one to
 * learn whether a substitute was used. FontSettingsOf stores the height as a negative number, and
 * MakeTerminalFont accepts either sign.
 */
#include "terminal/ui/terminal_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace velko {

namespace {
// Fixedsys exists in one size only; whatever height is stored, it shows at 16 pixels.
constexpr int kFixedsysPixels = 16;
}  // namespace

QString ResolveFaceName(const QString& requested) {
  const QStringList families = QFontDatabase::families();
  // The name goes back as requested, not in the database's spelling, so MakeTerminalFont sees a
  // difference only when a substitute was chosen.
  if (!requested.isEmpty() && families.contains(requested, Qt::CaseInsensitive)) return requested;
  if (families.contains(QString::fromLatin1(kFallbackFace))) return QString::fromLatin1(kFallbackFace);
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont MakeTerminalFont(const FontSettings& s, int weight) {
  const QString requested = toQString(s.faceName);
  const QString family = ResolveFaceName(requested);
  QFont f(family);
  int pixels = s.size < 0 ? -s.size : s.size;
  // An installed Fixedsys keeps the stored size; only its substitute is forced to 16.
  if (family != requested && requested.compare(QStringLiteral("Fixedsys"), Qt::CaseInsensitive) == 0) {
    pixels = kFixedsysPixels;
  }
  if (pixels <= 0) pixels = kFixedsysPixels;
  f.setPixelSize(pixels);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  f.setStrikeOut(s.strikeOut);
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

FontSettings FontSettingsOf(const QFont& font) {
  FontSettings s;
  s.faceName = fromQString(font.family());
  // pixelSize() is -1 for a font set in points, so QFontInfo supplies the resolved height.
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  s.size = -std::max(1, pixels);
  s.weight = font.weight();
  s.italic = font.italic();
  s.underline = font.underline();
  s.strikeOut = font.strikeOut();
  return s;
}

CellMetrics MeasureCells(const QFont& font, int hSpacing, int vSpacing) {
  QFontMetrics fm(font);
  CellMetrics m;
  int narrow = fm.horizontalAdvance(QLatin1Char('W'));
  int wide = fm.horizontalAdvance(QChar(0x4E2D));
  // Half the wide advance rounds up: 17 pixels need a 9-pixel cell.
  m.cellWidth = std::max(1, hSpacing + std::max(narrow, (wide + 1) / 2));
  m.lineHeight = std::max(1, vSpacing + fm.height() + fm.leading());
  return m;
}

}  // namespace velko
