#pragma once
// GBK (code page 936) text helpers. Every text in the core is GBK bytes in a
// std::string. A lead byte 0x81-0xFE followed by a second byte 0x40-0x7E or
// 0x80-0xFE is one double-byte character; that second byte may look like ASCII
// ('[', '\\', 'a', ...), so every search for ASCII inside GBK text goes through
// these character-aligned helpers: a match never starts on a second byte, and
// case folding never touches one. A lead byte followed by anything else (a
// control byte, '*', ',', 0x7F, 0xFF) is half a character standing alone: one
// byte, one cell, and the byte after it starts a character of its own. The
// painter, the line wrap, the trigger matcher and the receive road all pair
// bytes by this one rule.

#include <cstddef>
#include <string>
#include <string_view>

namespace velko::gbktext {

inline bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// Length in bytes of the character starting at pos: 2 for a lead byte followed
// by a second byte, else 1 (a lone lead byte, also at the end of a text that
// cuts a double-byte character in half); 0 past the end.
std::size_t charLength(std::string_view text, std::size_t pos);

// True when pos is the start of a character (not the second byte of one),
// scanning from the start of the text.
bool isCharBoundary(std::string_view text, std::size_t pos);

// The largest n <= maxBytes such that text[0, n) ends on a character boundary.
std::size_t cutPoint(std::string_view text, std::size_t maxBytes);

// text cut to at most maxBytes bytes, never splitting a character.
std::string truncate(std::string_view text, std::size_t maxBytes);

// Number of characters (a double-byte character counts one).
std::size_t charCount(std::string_view text);

// Byte offset of the character with index charIndex (0-based); text.size() past the end.
std::size_t byteOffsetOfChar(std::string_view text, std::size_t charIndex);

// Character-aligned searches; npos when absent.
std::size_t find(std::string_view text, std::string_view needle, std::size_t from = 0);
std::size_t findChar(std::string_view text, char c, std::size_t from = 0);
std::size_t rfind(std::string_view text, std::string_view needle);
bool contains(std::string_view text, std::string_view needle);
// Every `from` replaced by `to`, matched on character boundaries.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// Character-aligned, ASCII case-insensitive search.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);

// ASCII case folding that leaves second bytes of double-byte characters alone.
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

// Copies text into a fixed field of `width` bytes (NUL-terminated within it):
// at most width-1 bytes, cut at a character boundary. Returns false when cut.
bool copyToField(char* field, std::size_t width, std::string_view text);
// The NUL-terminated text of a fixed field, never reading past `width`.
std::string fieldText(const char* field, std::size_t width);

}  // namespace velko::gbktext
