#pragma once
// The reversible encoding of the stored password of a login record. It only
// keeps the password from being read at a glance in the file; it is not
// encryption. The key is a setting of 15 printable ASCII bytes, and a file
// written with one key reads back only with the same key.

#include <cstddef>
#include <string>
#include <string_view>

namespace velko {

inline constexpr std::size_t kPasswordKeyLength = 15;
inline constexpr const char* kDefaultPasswordKey = "Ulmaren-2060-ok";
// The stored-password field holds 20 bytes, so at most 19 encoded characters.
inline constexpr std::size_t kMaxStoredPasswordLength = 14;

// True for exactly 15 bytes from ' ' to '~'.
bool IsValidPasswordKey(std::string_view key);
// The key to use for a setting's value: the value itself when it is a valid
// key, else the default key, so a damaged setting never breaks the encoding.
std::string PasswordKeyFromSetting(std::string_view value);

// The key must be valid (IsValidPasswordKey). The password holds no NUL byte.
std::string EncodePassword(std::string_view text, std::string_view key);
std::string DecodePassword(std::string_view text, std::string_view key);

}  // namespace velko
