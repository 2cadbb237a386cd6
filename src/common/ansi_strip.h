#pragma once
// A copy of a text without its ESC "[" ... "m" sequences. A sequence that is
// never closed leaves the whole text as it was.

#include <string>
#include <string_view>

namespace velko {

std::string StripAnsi(std::string_view line);
// The same into a buffer the caller keeps, so a hot loop allocates nothing.
void StripAnsi(std::string_view line, std::string& out);

}  // namespace velko
