#pragma once
// Copies of stored lines without their escape and control sequences, for the
// clipboard, the word under the pointer and the plain-text save.

#include <string>
#include <string_view>

namespace velko {

// The line without ESC "[" ... "m" sequences. A sequence with no "m" before
// the end of the line leaves the whole line unchanged; an ESC not followed by
// "[" is copied.
std::string StripAnsi(std::string_view line);

// The line without any control sequence (CSI, OSC, other ESC sequences and
// BEL, BS, TAB, VT, FF, SO, SI); LF, CR and the other control bytes stay.
std::string StripControlSequences(std::string_view line);

}  // namespace velko
