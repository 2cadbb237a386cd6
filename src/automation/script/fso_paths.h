#pragma once
// The path functions of Scripting.FileSystemObject that only look at the text
// (GetFileName, GetParentFolderName, BuildPath ...): they touch no file. Paths
// are GBK; "\" and "/" both separate, as on the system scripts come from.

#include <string>
#include <string_view>

namespace velko::script {

// The last part of a path, a trailing separator left aside: "a\b\" gives "b".
std::string pathFileName(std::string_view path);
// All but the last part, without its trailing separator ("a\b\c" gives
// "a\b", "\a" gives "\", "c.txt" gives "").
std::string pathParentName(std::string_view path);
// The last part without its extension, and the extension without its dot.
std::string pathBaseName(std::string_view path);
std::string pathExtensionName(std::string_view path);
// The drive a path's text names: "c:" of "c:\a", "\\host\share" of a network
// path, "" for any other (every path of this system).
std::string pathDriveName(std::string_view path);
// path and name joined by one separator, added only when neither side has one.
std::string buildPath(std::string_view path, std::string_view name);
// True when a path holds "*" or "?".
bool hasWildcard(std::string_view path);
// True when a path ends with "\" or "/".
bool endsWithSeparator(std::string_view path);
// "a/b" as a script sees paths: "a\b".
std::string withBackslashes(std::string_view path);

}  // namespace velko::script
