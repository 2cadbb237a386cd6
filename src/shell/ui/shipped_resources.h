#pragma once
// The files built into the executable (data/ of the source tree: the skins,
// the help page, readme.txt), ready to be written into the program folder.

#include <vector>

#include "shell/shipped_files.h"

namespace velko {

std::vector<ShippedFile> ShippedResourceFiles();

}  // namespace velko
