/*
 * Draws characters into alpha masks on first use and finds them again through a flat index. mask()
 * looks up the code and font, calls render() on a miss and appends the result. reset() must run
 * whenever fonts or cell size change, since the masks have both baked in.
 */
#include "terminal/ui/glyph_atlas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/qt/qt_text.h"

namespace velko {

GlyphAtlas::GlyphAtlas() : m_index(2 * 65536, -1) {}

void GlyphAtlas::reset(const QFont& normal, const QFont& bold, int cellWidth, int lineHeight) {
  m_fonts[0] = normal;
  m_fonts[1] = bold;
  m_cellWidth = std::max(1, cellWidth);
  m_lineHeight = std::max(1, lineHeight);
  QFontMetrics fm(normal);
  // Centre the font's own height in the row; the spacing goes half above, half below.
  m_baseline = (m_lineHeight - fm.height()) / 2 + fm.ascent();
  // Index and masks are emptied together, as old positions would point past the end of the vector.
  std::fill(m_index.begin(), m_index.end(), -1);
  m_masks.clear();
}

// The reference holds only until the next call that renders a new mask or resets: growing m_masks
// may move its elements.
const GlyphMask& GlyphAtlas::mask(std::uint16_t code, bool bold) {
  // Bold codes fill the upper half: bold 'A' (65) has key 65601.
  std::size_t key = (bold ? 65536u : 0u) | code;
  std::int32_t at = m_index[key];
  if (at < 0) {
    at = static_cast<std::int32_t>(m_masks.size());
    m_masks.push_back(render(code, bold));
    m_index[key] = at;
  }
  return m_masks[static_cast<std::size_t>(at)];
}

GlyphMask GlyphAtlas::render(std::uint16_t code, bool bold) const {
  const bool wide = code > 0xFF;
  GlyphMask m;
  m.width = m_cellWidth * (wide ? 2 : 1);
  m.height = m_lineHeight;
  m.coverage.assign(static_cast<std::size_t>(m.width * m.height), 0);
  QString text;
  if (wide) {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    text = toQString(std::string_view(bytes, 2));
  } else if (code >= 0x20 && code < 0x7F) {
    text = QChar(code);
  } else if (code == 0x7F || code >= 0x80) {
    // Half of a character that lost its other half: nothing to draw.
    return m;
  }
  // Control codes arrive here with empty text and, like the space, keep an all-zero mask marked
  // blank.
  if (text.isEmpty() || text == QStringLiteral(" ")) return m;

  QImage canvas(m.width, m.height, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter p(&canvas);
    p.setFont(m_fonts[bold ? 1 : 0]);
    p.setPen(Qt::white);
    QFontMetrics fm(p.font());
    int advance = fm.horizontalAdvance(text);
    // Every character sits centred in its own cells, whatever its advance.
    p.drawText((m.width - advance) / 2, m_baseline, text);
  }
  for (int y = 0; y < m.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < m.width; ++x) {
      // White text on a transparent canvas leaves the glyph's coverage in the alpha channel.
      auto a = static_cast<std::uint8_t>(qAlpha(line[x]));
      m.coverage[static_cast<std::size_t>(y * m.width + x)] = a;
      if (a) {
        // Only the first inked pixel still finds blank set, so inkTop stays at the topmost row.
        // Ink in rows 3 to 11 gives inkTop 3 and inkBottom 12.
        if (m.blank) m.inkTop = y;
        m.blank = false;
        m.inkBottom = y + 1;
      }
    }
  }
  return m;
}

}  // namespace velko
