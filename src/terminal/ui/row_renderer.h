#pragma once
// Paints the runs of one stored line into an image of one row: background
// cells filled, glyph masks blended with the run's colours through a table of
// 256 blends per colour pair.

#include <QImage>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "terminal/ansi_colours.h"
#include "terminal/run_painter.h"
#include "terminal/ui/glyph_atlas.h"

namespace velko {

class RowRenderer : public RunPainter {
 public:
  RowRenderer(GlyphAtlas& atlas, const ColourSettings& colours) : m_atlas(atlas), m_colours(colours) {}

  // Starts a row of `width` pixels in the default background colour.
  void begin(int width);
  const QImage& image() const { return m_row; }
  // The colour tables depend on the settings; drop them when those change.
  void clearBlendTables() { m_blends.clear(); }

  void paintRun(int row, int leftColumn, int rightColumn, std::string_view bytes,
                const AttributeSlot& slot) override;

 private:
  using BlendTable = std::array<std::uint32_t, 256>;
  const BlendTable& blendTable(const Rgb& fg, const Rgb& bg);
  void blendGlyph(const GlyphMask& mask, int x, int clipRight, const BlendTable& table);

  GlyphAtlas& m_atlas;
  const ColourSettings& m_colours;
  QImage m_row;
  // Taken once per row: QImage::scanLine checks for sharing on every call.
  std::uint32_t* m_bits = nullptr;
  int m_stride = 0;  // in pixels
  std::unordered_map<std::uint64_t, BlendTable> m_blends;
};

}  // namespace velko
