#pragma once
// The program folder and the file-name helpers every store uses.

#include <filesystem>
#include <string>
#include <string_view>

namespace velko {

// The program folder: $VELKO_HOME when set, else the executable's folder when
// it is writable (a portable install), else $XDG_DATA_HOME/velko (default
// ~/.local/share/velko). `executableDir` is the folder of the running program.
std::filesystem::path resolveProgramFolder(const std::filesystem::path& executableDir);

// True when a file matches `pattern`, whose last component may hold the
// wildcards '*' and '?'.
bool FileExists(const std::filesystem::path& pattern);

// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderPath(const std::filesystem::path& folder);

// Turns outside text (a user name, a site title, a peer id, an icon name sent
// by a server) into one safe path component: '/', '\\', control bytes and the
// names "." and ".." are replaced, so the result can never leave its folder:
// it never holds '/' or a NUL byte and is never "", "." or "..". GBK
// double-byte characters are kept whole, and the name is written in UTF-8 so
// that the player's file manager shows it; a lead byte without a second byte
// that can follow it, and a pair GBK has no character for, become '_'. An
// empty text gives "_".
// Paths themselves are file-system bytes in the core, not GBK text.
std::string safePathComponent(std::string_view text);

}  // namespace velko
