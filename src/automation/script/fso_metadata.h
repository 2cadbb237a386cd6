#pragma once
// What a File or Folder tells about itself beyond its name: its attributes
// as the system scripts come from numbers them, and its dates. Linux knows
// one of those attributes, read-only: the owner may not write.

#include <cstdint>
#include <filesystem>

#include "automation/script/variant.h"

namespace velko::script {

// The attribute bits a script reads and sets.
constexpr int kAttrReadOnly = 1, kAttrDirectory = 16, kAttrArchive = 32;

enum class FileDate { Created, LastAccessed, LastModified };

// A file reads Archive, a folder Directory, either with ReadOnly when the
// owner has no write permission. 53 (76 for a folder) when it is gone.
int attributesOf(const std::filesystem::path& path, bool folder);
// Only ReadOnly can be set: it takes the owner's write permission away or
// gives it back. The other bits are ignored.
void setAttributes(const std::filesystem::path& path, int attributes);
bool isReadOnly(const std::filesystem::path& path);
// A date of a file or folder, a Date in local time. Created is the birth time
// where the file system keeps one, else the time of the last status change.
Variant fileDate(const std::filesystem::path& path, FileDate which);
// File sizes are Longs while they fit, Doubles beyond.
Variant sizeValue(std::uintmax_t bytes);

}  // namespace velko::script
