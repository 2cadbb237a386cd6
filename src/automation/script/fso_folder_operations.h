#pragma once
// What Scripting.FileSystemObject does to whole folders inside the program
// folder: copy, move, measure, remove. A source name may hold "*" and "?" in
// its last part; with them, or with a destination that ends in a separator,
// the destination is an existing folder the sources go into, otherwise it is
// the folder to make. Errors as VBScript gives them: 76 no such folder, 58
// already there, 70 refused (outside, read-only, a folder into itself).
//
// A copy walks the real tree and follows no link but one to a file inside
// the program folder, which is copied as that file; the temporaries of files
// being written stay behind. Everything a copy or move will do is checked
// before the first file is touched, so a refused one changes nothing.

#include <cstdint>
#include <filesystem>
#include <string>

#include "automation/script/fso_sandbox.h"

namespace velko::script {

// Into an existing folder, files there are replaced only when overwrite is
// true and they are not read-only.
void copyFolders(const FsoSandbox& sandbox, const std::string& source, const std::string& destination, bool overwrite);
// A move never merges: a destination that exists is 58.
void moveFolders(const FsoSandbox& sandbox, const std::string& source, const std::string& destination);
// The same for the folder a Folder object holds; a move gives where it went.
void copyFolder(const FsoSandbox& sandbox, const std::filesystem::path& folder, const std::string& destination,
                bool overwrite);
std::filesystem::path moveFolder(const FsoSandbox& sandbox, const std::filesystem::path& folder,
                                 const std::string& destination);
// The bytes of the files below a folder, counted as a copy would take them.
std::uintmax_t folderSize(const FsoSandbox& sandbox, const std::filesystem::path& folder);
// A folder and what it holds. Without force, anything read-only in it
// refuses the whole removal (70) before anything goes; links go as links.
void removeFolder(const std::filesystem::path& folder, bool force);

}  // namespace velko::script
