#pragma once
// Copies of stored lines without their escape and control sequences, for the
// clipboard, the word under the pointer and the plain-text save.

#include "common/ansi_strip.h"  // StripAnsi
#include <string>
#include <string_view>

namespace velko {


// The line without any control sequence (CSI, OSC, other ESC sequences and
// BEL, BS, TAB, VT, FF, SO, SI); LF, CR and the other control bytes stay.
std::string StripControlSequences(std::string_view line);

}  // namespace velko
