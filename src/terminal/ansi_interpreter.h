#pragma once
// The ANSI interpreter: walks the bytes of a stored line, keeps the colour
// attributes of SGR sequences in a slot, ignores every other sequence, and
// hands the printable runs to a RunPainter.

#include <string_view>

#include "terminal/attribute_slot.h"
#include "terminal/run_painter.h"

namespace velko {

struct InterpretOptions {
  int tabSize = 2;
  bool boldAsHigh = true;
};

// Interprets text into slot; paints through painter when it is not null,
// the first cell at startColumn of row. True when the text ended inside an
// unfinished ESC "[" sequence.
bool InterpretAnsi(int startColumn, int row, std::string_view text, AttributeSlot& slot,
                   const InterpretOptions& options, RunPainter* painter);

}  // namespace velko
