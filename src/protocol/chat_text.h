#pragma once
// The texts of an instant message on their way to and from the server. A
// chat record is key=value; pairs, so the text a player sends may hold no
// ";" or "=", and its line breaks travel as "$$".

#include <string>
#include <string_view>

namespace velko {

// The text made safe for "ctell": every CR LF becomes "$$", ";" becomes "；"
// and "=" becomes "＝"; CR, LF and the bytes 0x01, 0x02, 0x08 and 0x7F that
// are left are removed. Double-byte characters pass whole.
std::string SanitizeChatText(std::string_view text);

// Every "$$" (where a character starts) made a CR LF.
std::string ChatMarksToLineBreaks(std::string_view text);

// A text as one line: CR LF, and a CR or LF standing alone, each become "$$".
std::string FoldLineBreaks(std::string_view text);

}  // namespace velko
