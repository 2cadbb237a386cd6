#pragma once
// Where the ANSI interpreter hands the text runs of a line: the Qt view draws
// them, a test records them. The interpreter never knows which.

#include <string_view>

#include "terminal/attribute_slot.h"

namespace velko {

class RunPainter {
 public:
  virtual ~RunPainter() = default;
  // bytes start at cell `leftColumn` of `row`, one cell per byte, and are
  // clipped at cell `rightColumn` (exclusive; may be <= leftColumn, which
  // shows nothing). Every byte is printable (0x20 and up; TAB already turned
  // into spaces).
  virtual void paintRun(int row, int leftColumn, int rightColumn, std::string_view bytes,
                        const AttributeSlot& slot) = 0;
};

}  // namespace velko
