#pragma once
// Where the ANSI interpreter hands the text runs of a line: the Qt view draws
// them, a test records them. The interpreter never knows which.

#include <string_view>

#include "terminal/attribute_slot.h"

namespace velko {

// A painter draws a GBK lead byte together with the byte after it as one
// character over both their cells when that byte can be a second byte
// (gbktext::isTrailByte); otherwise the lead byte is half a character, drawn
// as a blank cell. The interpreter and the line wrap follow the same rule, so
// all three agree on where each character starts.
class RunPainter {
 public:
  virtual ~RunPainter() = default;
  // bytes start at cell `leftColumn` of `row`, one cell per byte, and are
  // clipped at cell `rightColumn` (exclusive; may be <= leftColumn, which
  // shows nothing). Every byte is printable (0x20 and up; TAB already turned
  // into spaces). A run never ends between the two bytes of a character: a
  // character cut by an escape sequence comes as a run of its own.
  virtual void paintRun(int row, int leftColumn, int rightColumn, std::string_view bytes,
                        const AttributeSlot& slot) = 0;
};

}  // namespace velko
