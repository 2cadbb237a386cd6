#pragma once
// The one folder Scripting.FileSystemObject may touch (the program folder).
// A script's path is taken relative to it ("\" works as "/"), or as an
// absolute path that lies in it; it is made canonical (".." and symbolic
// links resolved) and refused with error 70 when it ends up outside. Paths go
// back to the script with "\" separators, absolute, in GBK.

#include <filesystem>
#include <string>
#include <vector>

namespace velko::script {

class FsoSandbox {
 public:
  // An empty or missing folder refuses every path.
  explicit FsoSandbox(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return m_folder; }
  // The file or folder a script's path names, or error 70 when it lies
  // outside. The folder itself is refused unless folderItself.
  std::filesystem::path resolve(const std::string& scriptPath, bool folderItself = false) const;
  // A path held since it was resolved, checked again (a link may have taken
  // its place meanwhile): error 70 when it now leads out.
  std::filesystem::path confirm(const std::filesystem::path& path, bool folderItself = false) const;
  // True when a canonical path lies in the folder (or is the folder).
  bool contains(const std::filesystem::path& canonicalPath) const;
  // A real path as the script sees it.
  std::string scriptPath(const std::filesystem::path& path) const;
  // What a folder holds, canonical, in name order: its files or its
  // folders, without links that lead out and without the temporaries of
  // files being written.
  std::vector<std::filesystem::path> list(const std::filesystem::path& dir, bool folders) const;
  // The paths a name with "*" and "?" in its last part matches (files or
  // folders); a name without them gives itself when it exists as that kind.
  std::vector<std::filesystem::path> expand(const std::string& scriptPath, bool folders) const;

 private:
  // The canonical path, or empty when it leads out.
  std::filesystem::path checked(const std::filesystem::path& path, bool folderItself) const;

  std::filesystem::path m_folder;  // canonical; empty refuses everything
};

// True for "<file>.<pid>.<n>.tmp" beside <file>: the temporary of a file
// being written, which no listing or copy shows.
bool isWriterTemporary(const std::filesystem::path& candidate);

// True when a GBK name matches a pattern of "*" and "?", letters compared
// without case as on the system scripts come from; "?" is one whole
// character, and a last ".*" also takes a name without a dot.
bool wildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace velko::script
