#pragma once
// Writing a whole file so that no reader ever sees half of it, through
// AtomicFileWriter: a temporary beside it, flushed to the disk and renamed
// into its place. A killed program leaves the old file (and at worst a stray
// temporary, cleared by the next run that writes there), and two copies of
// the program saving the same file at once each replace it whole: the last
// one wins.

#include <filesystem>
#include <string_view>

namespace velko {

// False when the file could not be written; the old one is left as it was.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);

}  // namespace velko
