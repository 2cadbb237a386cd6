#pragma once
// The reversible scrambling of "selfinfo.dat": it keeps the player's own
// profile from being read at a glance in the file; it is not encryption.
// Each byte becomes two symbols of a 16-symbol alphabet, each symbol mixed
// with one of eight key symbols. The key is a setting of 8 printable ASCII
// bytes; a file scrambled with one key reads back only with the same key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velko {

inline constexpr std::size_t kProfileKeyLength = 8;
inline constexpr const char* kDefaultProfileKey = "HbR7zW4Q";

// The key to use for a setting's value: the value itself when it is 8 bytes
// from ' ' to '~', else the default key.
std::string ProfileKeyFromSetting(std::string_view value);

// Two symbols per byte of text; any byte value, NUL included.
std::string ScrambleText(std::string_view text, std::string_view key);
// nullopt when the text is not a scrambled text (an odd length, a byte
// outside the alphabet).
std::optional<std::string> UnscrambleText(std::string_view text, std::string_view key);

}  // namespace velko
