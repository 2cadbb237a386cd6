#pragma once
// A script file as its author's editor saved it: GBK, UTF-8 (with or
// without a byte-order mark) or UTF-16 (with its mark), turned into the GBK
// text the engine runs.

#include <string>
#include <string_view>

namespace velko::script {

// UTF-16 (either byte order) and UTF-8 with a mark are converted; text
// without a mark is taken as UTF-8 when it is well-formed UTF-8 with at
// least one character beyond ASCII, and as GBK otherwise.
std::string scriptSourceAsGbk(std::string_view bytes);

}  // namespace velko::script
