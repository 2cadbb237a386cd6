#pragma once
// Byte searches of the receive road. A byte that is never the second byte of a
// GBK character (below 0x40, 0x7F, 0xFF) always starts a character, so for
// needles that begin with one a plain byte search finds exactly what a
// character-aligned search finds, also after a broken lead byte; other needles
// go through gbktext.

#include <cstddef>
#include <string>
#include <string_view>

namespace velko::sessiontext {

// First occurrence of c at or after from; character-aligned when it matters.
std::size_t findByte(std::string_view text, char c, std::size_t from = 0);
// gbktext::contains, after a plain byte search that rules out most texts at
// memchr speed (an aligned match is always a byte match too).
bool containsChars(std::string_view text, std::string_view needle);
// Removes every occurrence of needle (which starts with a control byte), left to right.
void removeAll(std::string& text, std::string_view needle);
// Replaces every occurrence of needle (which starts with a control byte).
void replaceAll(std::string& text, std::string_view needle, std::string_view replacement);

}  // namespace velko::sessiontext
