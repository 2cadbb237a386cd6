/*
 * Paints one text row at a time into an image. begin sizes and clears the row and takes the pixel
 * pointer, paintRun then fills a run's cells and draws its characters over them, and image()
 * yields the result. Colours are read through a reference to the owner's settings, and the blends
 * of a colour pair are worked out once and kept.
 */
#include "terminal/ui/row_renderer.h"

#include <algorithm>

#include "common/gbk.h"

namespace velko {

namespace {
// The masks keep each channel to one byte: {255, 128, 0} becomes 0xFFFF8000, fully opaque.
std::uint32_t argb(const Rgb& c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(c.r & 0xFF) << 16) |
         (static_cast<std::uint32_t>(c.g & 0xFF) << 8) | static_cast<std::uint32_t>(c.b & 0xFF);
}
}  // namespace

void RowRenderer::begin(int width) {
  const int height = m_atlas.lineHeight();
  width = std::max(1, width);
  if (m_row.width() != width || m_row.height() != height) m_row = QImage(width, height, QImage::Format_RGB32);
  m_row.fill(argb(m_colours.backColour));
  // paintRun writes through this pointer, so begin must come first; after the image is replaced,
  // the old pointer would dangle.
  m_bits = reinterpret_cast<std::uint32_t*>(m_row.bits());
  m_stride = static_cast<int>(m_row.bytesPerLine() / 4);
}

// The reference stays good when other pairs are added but not when the map is cleared, so a caller
// must be done with it before the next call.
const RowRenderer::BlendTable& RowRenderer::blendTable(const Rgb& fg, const Rgb& bg) {
  std::uint64_t key = (static_cast<std::uint64_t>(argb(fg)) << 32) | argb(bg);
  auto it = m_blends.find(key);
  if (it != m_blends.end()) return it->second;
  // Game text uses a handful of pairs; a runaway table is simply started over.
  if (m_blends.size() > 512) m_blends.clear();
  BlendTable t;
  for (int a = 0; a < 256; ++a) {
    // The 127 rounds to nearest, and the ends are exact: coverage 0 gives the background and 255
    // the foreground. With f = 200, b = 0 and a = 128 the sum 25727 gives 100.
    auto mix = [a](int f, int b) { return static_cast<std::uint32_t>((f * a + b * (255 - a) + 127) / 255); };
    t[static_cast<std::size_t>(a)] = 0xFF000000u | (mix(fg.r, bg.r) << 16) | (mix(fg.g, bg.g) << 8) | mix(fg.b, bg.b);
  }
  return m_blends.emplace(key, t).first->second;
}

void RowRenderer::blendGlyph(const GlyphMask& mask, int x, int clipRight, const BlendTable& table) {
  if (mask.blank) return;
  const int from = std::max(0, -x);
  const int to = std::min(mask.width, std::min(clipRight, m_row.width()) - x);
  if (to <= from) return;
  const int rows = std::min(mask.inkBottom, m_row.height());
  for (int y = mask.inkTop; y < rows; ++y) {
    std::uint32_t* dst = m_bits + static_cast<std::ptrdiff_t>(y) * m_stride + x;
    const std::uint8_t* src = mask.coverage.data() + static_cast<std::size_t>(y * mask.width);
    // The cell already holds the run's background, which is entry 0 of the
    // table: every pixel can be written without a test.
    for (int i = from; i < to; ++i) dst[i] = table[src[i]];
  }
}

// One byte is one column, so a GBK pair spans two cells. The run ends at rightColumn or after its
// last byte, whichever comes first.
void RowRenderer::paintRun(int, int leftColumn, int rightColumn, std::string_view bytes, const AttributeSlot& slot) {
  const int cell = m_atlas.cellWidth();
  const int n = static_cast<int>(bytes.size());
  const int right = std::min(rightColumn, leftColumn + n);
  if (right <= leftColumn) return;
  const AttributeColours colours = SelectAttributeColours(slot, m_colours);
  const int clipRight = right * cell;
  // The opaque background of the run's cells.
  {
    const int x0 = std::max(0, leftColumn * cell);
    const int x1 = std::min(clipRight, m_row.width());
    if (x1 > x0) {
      const std::uint32_t bg = argb(colours.background);
      const int rows = m_row.height();
      for (int y = 0; y < rows; ++y) {
        std::uint32_t* dst = m_bits + static_cast<std::ptrdiff_t>(y) * m_stride;
        std::fill(dst + x0, dst + x1, bg);
      }
    }
  }
  const BlendTable& table = blendTable(colours.foreground, colours.background);
  for (int i = 0; i < n && leftColumn + i < right;) {
    const auto b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    const int x = (leftColumn + i) * cell;
    if (x >= m_row.width()) break;
    // The bytes D6 D0 are looked up as 0xD6D0. A lead byte without a valid trail byte is treated
    // as a single cell, which keeps the columns in step.
    if (gbktext::isLeadByte(b) && i + 1 < n) {
      const auto t = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i + 1)]);
      if (gbktext::isTrailByte(t)) {
        blendGlyph(m_atlas.mask(static_cast<std::uint16_t>(b << 8 | t), colours.boldFont), x, clipRight, table);
        i += 2;
        continue;
      }
    }
    if (b > 0x20) blendGlyph(m_atlas.mask(b, colours.boldFont), x, clipRight, table);
    ++i;
  }
}

}  // namespace velko
