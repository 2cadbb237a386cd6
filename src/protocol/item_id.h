#pragma once
// The id of a list entry: servers write a person or a thing as its Chinese
// name followed by the id the commands take, in <...>, (...) or [...].

#include <string>
#include <string_view>

namespace velko {

// The text inside the entry's first "<" (else its first "(", else its first
// "["), up to the end without the closing bracket: 张三(zhang) gives zhang.
// Without any of the three, the text itself: 长剑 gives 长剑. The brackets are
// found only where a character starts, never as the second byte of one.
std::string ExtractItemId(std::string_view text);

}  // namespace velko
