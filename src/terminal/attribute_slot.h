#pragma once
// The attributes in force at one point of the received stream, and the escape
// text that brings them back at the start of a stored line.

#include <string>

namespace velko {

struct AttributeSlot {
  int fg = 37;  // SGR 30 ... 37
  int bg = 0;   // 0 (none) or SGR 40 ... 47
  bool bold = false;
  bool fgBright = false;
  bool bgBright = false;

  void reset() { *this = AttributeSlot{}; }
  bool operator==(const AttributeSlot&) const = default;
};

// Escape text that, interpreted from the slot's own state, gives its
// attributes: "\033[0m" for the plain state, else "\033[<bg>[;1]m\033[[1;]<fg>m"
// followed by "\033[1m" when bold.
std::string BuildAttributePrefix(const AttributeSlot& slot);

}  // namespace velko
