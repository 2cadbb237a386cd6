/*
 * Turns each byte into two alphabet symbols and back by XOR with positions derived from the key.
 * Both directions get these positions from keyPositions() and use them in turn by symbol index, so
 * the cycle of eight starts again every four bytes.
 */
#include "protocol/profile_scramble.h"

#include <array>

namespace velko {
namespace {

// Alphabet A, and table B: the same sixteen symbols in another order.
constexpr std::string_view kAlphabet = "Kx4Qm9TbRz2Wc7Hv";
// Must hold no symbol that the alphabet lacks: positionInAlphabet() would give -1 for it, and the
// mixed index would leave the range 0 to 15.
constexpr std::string_view kKeyTable = "7Wb2QcKzH4mvRxT9";

int positionInAlphabet(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The eight key positions: key character k selects B[position of k in A,
// 0 when absent], and the mixing uses that symbol's position in A.
std::array<int, kProfileKeyLength> keyPositions(std::string_view key) {
  // Guarantees the eight characters that the loop indexes, whatever length the caller's key has.
  const std::string fullKey = ProfileKeyFromSetting(key);
  std::array<int, kProfileKeyLength> positions{};
  for (std::size_t i = 0; i < kProfileKeyLength; ++i) {
    const int inAlphabet = positionInAlphabet(fullKey[i]);
    const char symbol = kKeyTable[static_cast<std::size_t>(inAlphabet < 0 ? 0 : inAlphabet)];
    positions[i] = positionInAlphabet(symbol);
  }
  return positions;
}

}  // namespace

std::string ProfileKeyFromSetting(std::string_view value) {
  if (value.size() != kProfileKeyLength) return kDefaultProfileKey;
  for (char c : value) {
    // Bytes from 0x80 up fail here whether char is signed (below ' ') or unsigned (above '~').
    if (c < ' ' || c > '~') return kDefaultProfileKey;
  }
  return std::string(value);
}

std::string ScrambleText(std::string_view text, std::string_view key) {
  const auto positions = keyPositions(key);
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char byte : text) {
    for (int nibble : {byte >> 4, byte & 0x0F}) {
      // With positions 6 and 9, byte 0x41 has the nibbles 4 and 1 and gives 4^6=2 and 1^9=8, the
      // symbols at places 2 and 8. The same XOR undoes it.
      const int mixed = nibble ^ positions[out.size() % kProfileKeyLength];
      out += kAlphabet[static_cast<std::size_t>(mixed)];
    }
  }
  return out;
}

// An empty text is valid and gives an empty string, not nullopt.
std::optional<std::string> UnscrambleText(std::string_view text, std::string_view key) {
  if (text.size() % 2 != 0) return std::nullopt;
  const auto positions = keyPositions(key);
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t j = 0; j < text.size(); j += 2) {
    const int high = positionInAlphabet(text[j]);
    const int low = positionInAlphabet(text[j + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    const int byte = ((high ^ positions[j % kProfileKeyLength]) << 4) | (low ^ positions[(j + 1) % kProfileKeyLength]);
    out += static_cast<char>(byte);
  }
  return out;
}

}  // namespace velko
