#pragma once
// Records of the community windows are texts of key=value; pairs: a chat
// record, a player record, a profile. A value runs from the "=" after the
// first occurrence of its key to the next ";" (or the end).

#include <string>
#include <string_view>

namespace velko {

// The value of `key`; empty when the key is missing.
std::string GetProfileValue(std::string_view text, std::string_view key);

}  // namespace velko
