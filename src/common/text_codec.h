#pragma once
// Conversion between the core's GBK bytes and UTF-8, used only at the widget
// boundary. Invalid or truncated GBK sequences become U+FFFD; characters that
// GBK cannot hold become '?'. Nothing throws.

#include <cstddef>
#include <string>
#include <string_view>

namespace velko {

std::string gbkToUtf8(std::string_view gbkText);
std::string utf8ToGbk(std::string_view utf8Text);
// The bytes of a UTF-8 character that starts with `lead`, 0 when no
// character starts with it.
std::size_t Utf8SequenceLength(unsigned char lead);
// Whether `c` may stand at position `k` (1..3) of the character led by
// `lead`: the second byte's range also shuts out overlong forms, surrogates
// and code points past U+10FFFF.
bool Utf8Continues(unsigned char lead, std::size_t k, unsigned char c);
// Well-formed UTF-8 (ASCII is): what a server sends in a UTF-8 field may be GBK instead.
bool IsValidUtf8(std::string_view text);

// A UTF-8 literal of the source converted once to GBK and cached for the run:
//   gbk(u8"连接错误!")
const std::string& gbk(const char8_t* utf8Literal);

}  // namespace velko
