#pragma once
// One greyscale coverage mask per character and font, rendered once at the
// cell size and kept for the life of the fonts. Painting a row then only
// blends masks with the run's colours; no text layout happens per frame.

#include <QFont>
#include <cstdint>
#include <vector>

namespace velko {

struct GlyphMask {
  int width = 0;   // pixels: one or two cells
  int height = 0;  // the line height
  bool blank = true;
  // Rows [inkTop, inkBottom) hold coverage; the rest is background already.
  int inkTop = 0;
  int inkBottom = 0;
  std::vector<std::uint8_t> coverage;  // width x height, row by row
};

class GlyphAtlas {
 public:
  GlyphAtlas();
  // Drops every mask: the fonts or the cell size changed.
  void reset(const QFont& normal, const QFont& bold, int cellWidth, int lineHeight);

  // The mask of a one-byte character (code < 0x100) or of a GBK double-byte
  // character (lead << 8 | trail), in the normal or the bold font.
  const GlyphMask& mask(std::uint16_t code, bool bold);

  int cellWidth() const { return m_cellWidth; }
  int lineHeight() const { return m_lineHeight; }
  std::size_t size() const { return m_masks.size(); }

 private:
  GlyphMask render(std::uint16_t code, bool bold) const;

  QFont m_fonts[2];
  int m_cellWidth = 8;
  int m_lineHeight = 16;
  int m_baseline = 12;
  std::vector<std::int32_t> m_index;  // (bold << 16 | code) -> position in m_masks, -1 when not yet rendered
  std::vector<GlyphMask> m_masks;
};

}  // namespace velko
