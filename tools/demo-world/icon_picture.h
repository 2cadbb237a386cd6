#pragma once
// The player icons the world serves: small still GIF pictures made in code,
// one face per icon number, 32 x 32 pixels so the client shows them as they are.

#include <cstdint>
#include <string>
#include <vector>

namespace velko::demo {

struct Rgb {
  std::uint8_t r, g, b;
};

// A GIF89a file of one image with a four-colour palette; pixels are palette
// indices 0-3, row by row. width * height must stay at or below 4,096.
std::string encodeGif(int width, int height, const std::vector<Rgb>& palette,
                      const std::vector<std::uint8_t>& pixels);

// Icon n as a GIF file.
std::string iconGif(int number);

}  // namespace velko::demo
