#pragma once
// Base64 encoding (standard alphabet, "=" padding, no line breaks), for the
// HTTP proxy's Basic credentials. Decoding is never needed by the client.

#include <string>
#include <string_view>

namespace velko {

std::string Base64Encode(std::string_view bytes);

}  // namespace velko
