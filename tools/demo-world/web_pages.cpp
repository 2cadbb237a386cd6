/*
 * Makes the banner picture, its settings text and two fixed HTML pages in memory, so no files are
 * needed for them. The banner is drawn as one palette index per pixel, background first and
 * letters over it, and then encoded as a GIF.
 */
#include "web_pages.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

#include "icon_picture.h"

namespace velko::demo {

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 32;

// 5 x 7 letters, one row per byte, the high bit of five on the left.
struct Glyph {
  char letter;
  std::array<std::uint8_t, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
};

}  // namespace

std::string bannerGif() {
  // 0 background, 1 band, 2 frame, 3 letters.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth * kHeight), 0);
  auto at = [&](int x, int y) -> std::uint8_t& { return pixels[static_cast<std::size_t>(y * kWidth + x)]; };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool frame = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
      // The frame is tested first and wins at the edges; the band covers rows 4 to 27.
      at(x, y) = frame ? 2 : (y >= 4 && y < kHeight - 4 ? 1 : 0);
    }
  constexpr int scale = 3, gap = 3;
  // Five letters of 15 pixels and four gaps of 3 make 87, so the text starts at column (128 - 87)
  // / 2 = 20 and row (32 - 21) / 2 = 5, inside the band.
  constexpr int textWidth = 5 * (5 * scale) + 4 * gap;
  int left = (kWidth - textWidth) / 2;
  const int top = (kHeight - 7 * scale) / 2;
  for (const Glyph& g : kGlyphs) {
    // Each set bit becomes a 3 x 3 block. The mask 0x10 >> col reads from the left, so 0x11 fills
    // columns 0 and 4.
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g.rows[static_cast<std::size_t>(row)] & (0x10 >> col))
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) at(left + col * scale + dx, top + row * scale + dy) = 3;
    left += 5 * scale + gap;
  }
  // The colours stand in the order of the pixel values 0 to 3.
  return encodeGif(kWidth, kHeight, {{27, 29, 34}, {61, 90, 128}, {230, 200, 80}, {240, 244, 250}}, pixels);
}

std::string bannerSettings(std::string_view host, std::string_view today) {
  // The root ends in a slash, so the paths are added without one.
  std::string root = "http://" + std::string(host) + "/";
  return "[down]\r\nredown=1\r\ngif=" + root + "img/banner.gif\r\nurl=" + root + "\r\ndate=" + std::string(today) +
         "\r\n";
}

std::string localDateText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0, so January is 0 and prints as "01".
  std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

std::string homePage() {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>Velko 演示世界</title></head>\n"
         "<body><h1>Velko 演示世界</h1>\n"
         "<p>这是随 Velko 带来的演示游戏服务器。游戏端口 6716，本页和玩家头像在 6717。</p>\n"
         "<p>新的版本和问题请看 <a href=\"/bbs/\">论坛</a>。</p></body></html>\n";
}

std::string forumPage() {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>Velko 论坛</title></head>\n"
         "<body><h1>Velko 论坛</h1>\n"
         "<p>演示世界没有真正的论坛。在游戏里用 <code>chat</code> 和大家说话吧。</p>\n"
         "<p><a href=\"/\">回到首页</a></p></body></html>\n";
}

}  // namespace velko::demo
