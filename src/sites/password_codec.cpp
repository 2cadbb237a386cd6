/*
 * Encodes a password by adding a repeating key to its bytes, then packing groups of three bytes
 * into four printable characters. Decoding unpacks the groups first and subtracts the key
 * afterwards.
 */
#include "sites/password_codec.h"

#include <algorithm>
#include <cstdint>

namespace velko {

namespace {

std::uint8_t keyByte(std::string_view key, std::size_t i) {
  return static_cast<std::uint8_t>(key[i % kPasswordKeyLength]);
}

char textChar(unsigned bits) { return static_cast<char>(32 + bits); }

}  // namespace

bool IsValidPasswordKey(std::string_view key) {
  if (key.size() != kPasswordKeyLength) return false;
  for (char c : key)
    if (c < ' ' || c > '~') return false;
  return true;
}

std::string PasswordKeyFromSetting(std::string_view value) {
  return IsValidPasswordKey(value) ? std::string(value) : std::string(kDefaultPasswordKey);
}

std::string EncodePassword(std::string_view text, std::string_view key) {
  if (text.empty() || !IsValidPasswordKey(key)) return {};
  std::string keyed(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With key byte 85, text byte 97 becomes 182, and 200 becomes 285 - 255 = 30.
    unsigned c = static_cast<std::uint8_t>(text[i]) + keyByte(key, i);
    // 255, not 256: a keyed byte can then never be 0.
    if (c >= 256) c -= 255;
    keyed[i] = static_cast<char>(c);
  }
  static constexpr int topShift[3] = {2, 4, 6};
  std::string out;
  out.reserve(text.size() / 3 * 4 + 3);
  // A group of n bytes gives n characters with the low six bits, then one with the top bit pairs.
  // Byte 182 gives 54, written as code 86, and its top pair adds 32 to the last character.
  for (std::size_t g = 0; g < keyed.size(); g += 3) {
    std::size_t n = std::min<std::size_t>(3, keyed.size() - g);
    unsigned top = 0;
    for (std::size_t j = 0; j < n; ++j) {
      unsigned b = static_cast<std::uint8_t>(keyed[g + j]);
      out += textChar(b & 63);
      top |= (b & 192) >> topShift[j];
    }
    out += textChar(top);
  }
  return out;
}

std::string DecodePassword(std::string_view text, std::string_view key) {
  if (!IsValidPasswordKey(key)) return {};
  static constexpr unsigned topMask[3] = {48, 12, 3};
  static constexpr int topShift[3] = {2, 4, 6};
  std::string bytes;
  for (std::size_t g = 0; g < text.size(); g += 4) {
    std::size_t r = std::min<std::size_t>(4, text.size() - g);
    if (r < 2) break;  // a single leftover character carries no byte
    // The last character of a group holds the top bits even when the group is short, hence r - 1
    // and not a fixed 3.
    unsigned h = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[g + r - 1]) - 32);
    for (std::size_t j = 0; j + 1 < r; ++j) {
      unsigned low = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[g + j]) - 32);
      bytes += static_cast<char>(static_cast<std::uint8_t>(low | ((h & topMask[j]) << topShift[j])));
    }
  }
  // Encoding never yields a zero byte, so one found here is taken as the end of the text.
  if (std::size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned c = static_cast<std::uint8_t>(bytes[i]);
    unsigned k = keyByte(key, i);
    // Undoes the wrap: 30 with key byte 85 gives 200. Equality stands for 255, which is why a
    // password may hold no NUL.
    bytes[i] = static_cast<char>(static_cast<std::uint8_t>(c > k ? c - k : c - k + 255));
  }
  return bytes;
}

}  // namespace velko
