#pragma once
// The entries of the profile's drop-downs, GBK, in the order the server's
// players know them. A drop-down shows them sorted for the player's locale,
// and the number stored and sent is the position in that sorted list.

#include <string>
#include <vector>

namespace velko {

enum class ProfileChoice { Gender, Zodiac, BloodType, StarSign, Province, Occupation };

const std::vector<std::string>& ProfileChoiceEntries(ProfileChoice choice);

// The gender number of "男" in the sorted list: 男 (nán) sorts before 女 (nǚ).
inline constexpr int kMaleGenderIndex = 0;

}  // namespace velko
