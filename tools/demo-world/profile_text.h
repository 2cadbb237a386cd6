#pragma once
// The key=value; texts the client uses for chat records and profiles.

#include <string>
#include <string_view>

namespace velko::demo {

// The value after the first "key=", up to the next ';' (or the end); empty when missing.
std::string profileValue(std::string_view text, std::string_view key);
// A value that can neither end its pair nor fake a key: ';' and '=' removed.
std::string pairSafe(std::string_view value);
// The profile a character has before the player ever saved one: every field of
// the client's three profile pages, empty, with the icon and the gender filled in.
std::string defaultProfile(int icon, char gender);

}  // namespace velko::demo
