/*
 * Draws a small round face for a number and packs it as a GIF. iconGif sets a palette index for
 * each pixel, encodeGif writes the header, the colours and the data blocks, and lzw compresses the
 * indexes through BitWriter. Nothing random goes in, so the same number gives the same bytes.
 */
#include "icon_picture.h"

#include <map>
#include <utility>

namespace velko::demo {

namespace {

constexpr int kMinCodeSize = 2;  // four colours

class BitWriter {
 public:
  // Codes are packed from the lowest bit up: 4 and then 1, each 3 bits wide, make 4 + 1 * 8 = 12.
  // At most 7 bits are left over between calls, so a 12-bit code fits the accumulator.
  void put(unsigned code, int size) {
    m_acc |= static_cast<std::uint32_t>(code) << m_bits;
    m_bits += size;
    while (m_bits >= 8) {
      m_bytes += static_cast<char>(m_acc & 0xFF);
      m_acc >>= 8;
      m_bits -= 8;
    }
  }
  std::string finish() {
    if (m_bits > 0) m_bytes += static_cast<char>(m_acc & 0xFF);
    return m_bytes;
  }

 private:
  std::string m_bytes;
  std::uint32_t m_acc = 0;
  int m_bits = 0;
};

// Variable-width LZW as GIF uses it. The pictures are small enough that the
// code table never fills (at most one new code per pixel), so no second clear
// code is needed.
std::string lzw(const std::vector<std::uint8_t>& pixels) {
  // Codes 0 to 3 are the colours, 4 is clear, 5 is end and 6 is the first new one. A pixel above 3
  // would collide with these.
  const unsigned clear = 1u << kMinCodeSize;
  const unsigned end = clear + 1;
  unsigned next = end + 1;
  int size = kMinCodeSize + 1;
  std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
  BitWriter out;
  out.put(clear, size);
  if (!pixels.empty()) {
    unsigned prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
      auto key = std::make_pair(prefix, pixels[i]);
      auto it = table.find(key);
      if (it != table.end()) {
        prefix = it->second;
        continue;
      }
      out.put(prefix, size);
      table[key] = next;
      // The width grows once the code just entered needs another bit: entering 8 moves from 3 to 4
      // bits. The decoder's table runs one entry behind, so growing at 7 would put the two out of
      // step.
      if (next == (1u << size) && size < 12) ++size;
      ++next;
      prefix = pixels[i];
    }
    out.put(prefix, size);
  }
  out.put(end, size);
  return out.finish();
}

void put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string encodeGif(int width, int height, const std::vector<Rgb>& palette,
                      const std::vector<std::uint8_t>& pixels) {
  std::string gif = "GIF89a";
  put16(gif, width);
  put16(gif, height);
  gif += static_cast<char>(0x91);  // global colour table of 4 entries, 2 bits of colour resolution
  gif += '\0';                     // background colour index
  gif += '\0';                     // no aspect ratio
  for (std::size_t i = 0; i < 4; ++i) {
    // Missing colours become black and extra ones are ignored, since the header promises exactly
    // four.
    Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
    gif += static_cast<char>(c.r);
    gif += static_cast<char>(c.g);
    gif += static_cast<char>(c.b);
  }
  gif += ',';
  put16(gif, 0);
  put16(gif, 0);
  put16(gif, width);
  put16(gif, height);
  gif += '\0';  // no local colour table, not interlaced
  gif += static_cast<char>(kMinCodeSize);
  std::string data = lzw(pixels);
  // Each block has a length byte in front, so 255 is the limit: 300 bytes go out as 255 and 45.
  // The zero byte after the loop ends the data.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    std::size_t n = std::min<std::size_t>(255, data.size() - at);
    gif += static_cast<char>(n);
    gif.append(data, at, n);
  }
  gif += '\0';
  gif += ';';
  return gif;
}

std::string iconGif(int number) {
  constexpr int kSide = 32;
  auto n = static_cast<unsigned>(number < 0 ? 0 : number);
  std::vector<Rgb> palette = {
      {255, 255, 255},
      {static_cast<std::uint8_t>(60 + (n * 37) % 180), static_cast<std::uint8_t>(60 + (n * 73) % 180),
       static_cast<std::uint8_t>(60 + (n * 151) % 180)},
      {30, 30, 30},
      {250, 240, 200}};
  std::vector<std::uint8_t> pixels(kSide * kSide, 0);
  auto at = [&](int x, int y) -> std::uint8_t& { return pixels[static_cast<std::size_t>(y * kSide + x)]; };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Doubled coordinates put the centre between pixels 15 and 16, where dx is -1 and 1. The
      // limits are doubled too, giving radii of 13 and 14.5 pixels.
      int dx = 2 * x - 31, dy = 2 * y - 31;
      int d = dx * dx + dy * dy;
      if (d <= 26 * 26) at(x, y) = 1;
      else if (d <= 29 * 29) at(x, y) = 2;
    }
  for (int y = 10; y < 14; ++y)
    for (int x : {10, 11, 12, 19, 20, 21}) at(x, y) = 3;
  for (int y = 11; y < 13; ++y)
    for (int x : {11, 20}) at(x, y) = 2;
  int smile = static_cast<int>(n % 3);  // three mouths, so neighbouring icons differ
  for (int x = 11; x <= 20; ++x) {
    // Rows count downwards, so -1 lifts the corners to row 20 for a smile, 0 keeps the mouth flat
    // on row 21, and 1 drops them to row 22.
    int y = 21 + (smile == 0 ? ((x == 11 || x == 20) ? -1 : 0) : smile == 1 ? 0 : ((x == 11 || x == 20) ? 1 : 0));
    at(x, y) = 2;
  }
  return encodeGif(kSide, kSide, palette, pixels);
}

}  // namespace velko::demo
