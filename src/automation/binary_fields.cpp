/*
 * Converts between 32-bit integers and their four stored bytes, lowest first, and finds the text
 * inside a fixed-width field without copying it.
 */
#include "automation/binary_fields.h"

#include <cstring>

#include "common/gbk.h"

namespace velko::binfield {

std::uint32_t readU32(const char* in) {
  // Unsigned bytes keep a value of 0x80 or more from sign-extending into the higher bits.
  const auto* b = reinterpret_cast<const unsigned char*>(in);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int32_t readI32(const char* in) { return static_cast<std::int32_t>(readU32(in)); }

void writeU32(char* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void writeI32(char* out, std::int32_t value) { writeU32(out, static_cast<std::uint32_t>(value)); }

std::string_view readField(const char* in, std::size_t width) {
  const void* nul = std::memchr(in, 0, width);
  if (nul) return std::string_view(in, static_cast<std::size_t>(static_cast<const char*>(nul) - in));
  std::string_view whole(in, width);
  // The view shares the caller's buffer; width must be at least 1, or width - 1 wraps.
  return whole.substr(0, gbktext::cutPoint(whole, width - 1));
}

}  // namespace velko::binfield
