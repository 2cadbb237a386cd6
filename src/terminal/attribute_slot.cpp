/*
 * Writes a slot's attributes as the SGR text that opens a stored line.
 */
#include "terminal/attribute_slot.h"

namespace velko {

std::string BuildAttributePrefix(const AttributeSlot& slot) {
  if (slot.bg == 0 && (slot.fg == 0 || slot.fg == 37) && !slot.bold && !slot.fgBright && !slot.bgBright) {
    return "\033[0m";
  }
  std::string out = "\033[";
  out += std::to_string(slot.bg);
  if (slot.bgBright) out += ";1";
  // The background goes first: a bg of 0 is written as a full reset.
  out += "m\033[";
  if (slot.fgBright) out += "1;";
  out += std::to_string(slot.fg);
  out += 'm';
  if (slot.bold) out += "\033[1m";
  return out;
}

}  // namespace velko
