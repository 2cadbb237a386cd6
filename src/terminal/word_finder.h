#pragma once
// The words in the text under the mouse pointer: a name in square brackets,
// a thing in parentheses, an address after "http://", and the icon lines the
// server sends. Every search is character-aligned, so the "[" or "(" that is
// the second byte of a GBK character is never taken for one.

#include <optional>
#include <string>
#include <string_view>

namespace velko {

enum class WordKind { None = 0, Bracket = 1, Paren = 2, Address = 3, Icon = 4 };

struct HoverWord {
  WordKind kind = WordKind::None;
  std::string word;  // lower-cased, GBK; empty when there is none
  bool operator==(const HoverWord&) const = default;
};

// The word of a plain line (escape sequences stripped) at byte index col.
HoverWord FindWordAt(std::string_view plainLine, int col);

// The marker that starts an icon number: two grave accents and "[".
inline constexpr std::string_view kIconMarker = "``[";

// The icon number of a stored line that is an icon line: longer than 10
// bytes, holding the marker, its first "]" exactly 8 bytes after the first
// marker; the number is the decimal value of the 5 bytes after the marker.
std::optional<int> IconNumberOfLine(std::string_view line);

}  // namespace velko
