#pragma once
// A profile value is written between "key=" and ";": these characters would
// end its pair or fake another key, so they are sent as their full-width forms.

#include <string>
#include <string_view>

namespace velko {

// "'" becomes "‘", '"' becomes "＂", ";" becomes "；" and "=" becomes "＝"
// (character-aligned: the second byte of a GBK character is never touched).
std::string SanitizeProfileValue(std::string_view value);

}  // namespace velko
