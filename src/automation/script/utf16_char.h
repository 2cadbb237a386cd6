#pragma once
// One character of GBK text as the UTF-16 code unit VBScript would hold, and
// back: what AscW, ChrW, Escape and Unescape work in.

#include <cstdint>
#include <string>
#include <string_view>

namespace velko::script {

// The code of the character at the start of text (which is not empty).
std::uint32_t utf16CodeOf(std::string_view text);
// The GBK bytes of a UTF-16 code unit; a character GBK lacks becomes "?".
std::string gbkOfUtf16(std::uint32_t code);

}  // namespace velko::script
