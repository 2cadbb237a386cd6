/*
 * Copies, moves, measures and removes folder trees. Source and destination text is first turned
 * into pairs of real paths by targets. A copy expands each pair into a list of steps through
 * planCopy and walk, and run carries the list out only when the plans for the pairs are complete.
 * A move needs no walk, as renaming a folder takes its contents along. The order of steps matters:
 * a folder must come before what it holds.
 */
#include "automation/script/fso_folder_operations.h"

#include <system_error>
#include <vector>

#include "automation/script/fso_metadata.h"
#include "automation/script/fso_operations.h"
#include "automation/script/fso_paths.h"
#include "automation/script/script_error.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

// One thing found by walk. A link to a file is entered as a file under the link's own path.
struct Entry {
  fs::path path;  // as found under the folder walked, not resolved
  bool folder;
};

// What a copy takes from a folder, parents before what they hold.
std::vector<Entry> walk(const FsoSandbox& sandbox, const fs::path& dir) {
  std::vector<Entry> out;
  std::error_code ec;
  // The iterator gives a folder before its contents and does not enter linked folders. A folder
  // that cannot be read sets ec and ends the loop, and the check after it raises instead of
  // returning part of the tree.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    fs::file_status link = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_symlink(link)) {
      // Only a link to a file that stays inside is taken, as that file.
      fs::path real = fs::canonical(it->path(), ec);
      // Keeping the link's path and not the real one means the copy gets the link's name and the
      // bytes of the file behind it.
      if (!ec && sandbox.contains(real) && fs::is_regular_file(real, ec)) out.push_back({it->path(), false});
      // A broken link leaves an error in ec that must not count as a failed walk.
      ec.clear();
    } else if (fs::is_directory(link)) {
      out.push_back({it->path(), true});
    } else if (fs::is_regular_file(link) && !isWriterTemporary(it->path())) {
      // Sockets, pipes and devices match none of the branches and are left out.
      out.push_back({it->path(), false});
    }
  }
  if (ec) raise(err::PermissionDenied);
  return out;
}

// Compares whole path parts, not text. For the folder /p/a, the path /p/a/x gives "x" and is
// inside, while /p/ab gives "../ab" and is not. The folder itself gives "." and counts as inside,
// so copying a folder onto itself is refused too.
bool inside(const fs::path& folder, const fs::path& path) {
  fs::path rel = path.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

struct Step {
  fs::path from, to;
  bool folder;
};

// The folders to make and the files to copy for one folder, each target
// checked: 58 where a file stands in the way of a folder or may not be
// replaced, 70 where a folder stands in the way of a file or a file is
// read-only.
void planCopy(const FsoSandbox& sandbox, const fs::path& from, const fs::path& to, bool overwrite,
              std::vector<Step>& steps) {
  std::error_code ec;
  if (fs::exists(to, ec) && !fs::is_directory(to, ec)) raise(err::FileAlreadyExists);
  if (inside(from, to)) raise(err::PermissionDenied);
  steps.push_back({from, to, true});
  for (const Entry& e : walk(sandbox, from)) {
    // With from /p/a and to /p/b, the entry /p/a/x/y.txt becomes x/y.txt and then /p/b/x/y.txt.
    fs::path target = sandbox.confirm(to / e.path.lexically_relative(from));
    bool exists = fs::exists(target, ec);
    if (e.folder) {
      if (exists && !fs::is_directory(target, ec)) raise(err::FileAlreadyExists);
    } else if (exists) {
      // Tested before overwrite, so a read-only file in the way gives 70 even when replacing was
      // not allowed.
      if (fs::is_directory(target, ec) || isReadOnly(target)) raise(err::PermissionDenied);
      if (!overwrite) raise(err::FileAlreadyExists);
    }
    steps.push_back({e.path, target, e.folder});
  }
}

void run(const FsoSandbox& sandbox, const std::vector<Step>& steps) {
  std::error_code ec;
  for (const Step& s : steps) {
    // A copy into "." merges into the program folder itself.
    fs::path to = sandbox.confirm(s.to, s.folder);
    if (!s.folder) {
      copyFileBytes(sandbox.confirm(s.from), to);
    } else if (!fs::is_directory(to, ec)) {
      // Makes one level only and so relies on the parent's step having run already.
      if (!fs::create_directory(to, ec) || ec) raise(err::PermissionDenied);
    }
  }
}

// Where the folders a source names go: into `destination` (which must
// exist) or, for one folder, to `destination` itself (whose parent must).
std::vector<Step> targets(const FsoSandbox& sandbox, const std::vector<fs::path>& sources, bool into,
                          const std::string& destination) {
  std::error_code ec;
  fs::path dest = sandbox.resolve(destination, true);
  std::vector<Step> out;
  if (into) {
    if (!fs::is_directory(dest, ec)) raise(err::PathNotFound, destination);
    // Each source keeps its own name: a into "b\" becomes b/a, while a to "b" becomes b itself.
    for (const fs::path& s : sources) out.push_back({s, sandbox.confirm(dest / s.filename()), true});
    return out;
  }
  if (!fs::is_directory(dest.parent_path(), ec)) raise(err::PathNotFound, destination);
  // Takes the first source, so the list must not be empty; targetsOf checks this and the other
  // callers pass exactly one.
  out.push_back({sources.front(), dest, true});
  return out;
}

std::vector<Step> targetsOf(const FsoSandbox& sandbox, const std::string& source, const std::string& destination) {
  std::vector<fs::path> sources = sandbox.expand(source, true);
  if (sources.empty()) raise(err::PathNotFound, source);
  // The wildcard decides, not the number of matches: "a*" that finds a single folder still goes
  // into the destination.
  bool many = hasWildcard(pathFileName(source));
  return targets(sandbox, sources, many || endsWithSeparator(destination), destination);
}

void copyAll(const FsoSandbox& sandbox, const std::vector<Step>& pairs, bool overwrite) {
  std::vector<Step> steps;
  for (const Step& p : pairs) planCopy(sandbox, p.from, p.to, overwrite, steps);
  run(sandbox, steps);
}

// Tests every pair before the first rename. The tests are needed because rename on Linux can
// silently replace an empty folder.
void moveAll(const std::vector<Step>& pairs) {
  std::error_code ec;
  for (const Step& p : pairs) {
    // symlink_status looks at the link itself, so a broken link also counts as something in the
    // way.
    if (fs::exists(fs::symlink_status(p.to, ec))) raise(err::FileAlreadyExists);
    if (inside(p.from, p.to)) raise(err::PermissionDenied);
  }
  for (const Step& p : pairs) {
    fs::rename(p.from, p.to, ec);
    if (ec) raise(err::PermissionDenied);
  }
}

// The folder may have gone since the script got its object, which is 76 here.
fs::path heldFolder(const FsoSandbox& sandbox, const fs::path& folder) {
  fs::path now = sandbox.confirm(folder);
  std::error_code ec;
  if (!fs::is_directory(now, ec)) raise(err::PathNotFound);
  return now;
}

}  // namespace

void copyFolders(const FsoSandbox& sandbox, const std::string& source, const std::string& destination,
                 bool overwrite) {
  copyAll(sandbox, targetsOf(sandbox, source, destination), overwrite);
}

void moveFolders(const FsoSandbox& sandbox, const std::string& source, const std::string& destination) {
  moveAll(targetsOf(sandbox, source, destination));
}

void copyFolder(const FsoSandbox& sandbox, const fs::path& folder, const std::string& destination, bool overwrite) {
  copyAll(sandbox, targets(sandbox, {heldFolder(sandbox, folder)}, endsWithSeparator(destination), destination),
          overwrite);
}

fs::path moveFolder(const FsoSandbox& sandbox, const fs::path& folder, const std::string& destination) {
  std::vector<Step> pairs =
      targets(sandbox, {heldFolder(sandbox, folder)}, endsWithSeparator(destination), destination);
  moveAll(pairs);
  // One source went in, so there is exactly one pair, and its target is where the folder now lies.
  return pairs.front().to;
}

std::uintmax_t folderSize(const FsoSandbox& sandbox, const fs::path& folder) {
  std::uintmax_t total = 0;
  std::error_code ec;
  for (const Entry& e : walk(sandbox, folder)) {
    if (e.folder) continue;
    // Follows a link to the file behind it. A file whose size cannot be read adds nothing and does
    // not stop the sum.
    std::uintmax_t bytes = fs::file_size(e.path, ec);
    if (!ec) total += bytes;
  }
  return total;
}

void removeFolder(const fs::path& folder, bool force) {
  std::error_code ec;
  std::vector<fs::path> folders{folder};
  bool readOnly = isReadOnly(folder);
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    fs::file_status link = it->symlink_status(ec);
    // Links are removed as links, so the permissions of what they point to do not count.
    if (ec || fs::is_symlink(link)) continue;
    if ((link.permissions() & fs::perms::owner_write) == fs::perms::none) readOnly = true;
    // Only folders are noted for the permission change below, because deleting a file needs write
    // permission on the folder that holds it, not on the file.
    if (fs::is_directory(link)) folders.push_back(it->path());
  }
  if (ec) raise(err::PermissionDenied);
  // Stands after the whole walk so that one read-only item deep in the tree refuses the removal
  // while everything is still there.
  if (readOnly && !force) raise(err::PermissionDenied);
  // A folder the owner may not write keeps what it holds.
  if (readOnly)
    for (const fs::path& f : folders) fs::permissions(f, fs::perms::owner_write, fs::perm_options::add, ec);
  fs::remove_all(folder, ec);
  if (ec) raise(err::PermissionDenied);
}

}  // namespace velko::script
