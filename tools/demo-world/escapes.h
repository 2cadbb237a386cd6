#pragma once
// Backslash escapes of the test hook's #inject lines: \\ \r \n \t \e and \xHH,
// so a test can make the world send any bytes, frame bytes included.

#include <string>
#include <string_view>

namespace velko::demo {

std::string decodeEscapes(std::string_view text);

}  // namespace velko::demo
