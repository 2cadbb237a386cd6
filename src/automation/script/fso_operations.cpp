/*
 * Copies, moves, deletes and renames files, and makes, renames and deletes folders. Copy and Move
 * first build a list of transfers, from a source pattern or from the one file an object holds, and
 * then handle them one by one. Source and destination are resolved or confirmed in that first
 * stage; whether a target may be written is tested just before each transfer. Deleting whole
 * folders is passed on to removeFolder, while the folder copy in turn uses copyFileBytes from
 * here.
 */
#include "automation/script/fso_operations.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "automation/script/fso_folder_operations.h"
#include "automation/script/fso_metadata.h"
#include "automation/script/fso_paths.h"
#include "automation/script/script_error.h"
#include "common/atomic_file_writer.h"
#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

// Both paths are already resolved or confirmed when a transfer is built, so copyOne and moveOne
// use them as they are.
struct Transfer {
  fs::path from, to;
};

// Where each file of a copy or move goes. With wildcards in the source or a
// separator ending the destination, the destination is a folder that must
// exist; otherwise it names the one file to make, and may not be a folder.
std::vector<Transfer> plan(const FsoSandbox& sandbox, const std::vector<fs::path>& sources, bool many,
                           const std::string& destination) {
  std::error_code ec;
  std::vector<Transfer> out;
  if (many || endsWithSeparator(destination)) {
    fs::path dir = sandbox.resolve(destination, true);
    if (!fs::is_directory(dir, ec)) raise(err::PathNotFound, destination);
    for (const fs::path& s : sources) out.push_back({s, sandbox.confirm(dir / s.filename())});
    return out;
  }
  fs::path target = sandbox.resolve(destination);
  if (!fs::is_directory(target.parent_path(), ec)) raise(err::PathNotFound, destination);
  // Relies on sources not being empty, which planFromSource and planOne both make sure of.
  out.push_back({sources.front(), target});
  return out;
}

// A target that is a folder is refused, and so is a read-only file; another
// file only when it may not be replaced.
void checkTarget(const fs::path& target, bool replace) {
  std::error_code ec;
  if (fs::is_directory(target, ec)) raise(err::PermissionDenied);
  // A missing target has nothing to protect, and the tests below are for an existing file.
  if (!fs::exists(target, ec)) return;
  // Comes before the read-only test, so a read-only file that may not be replaced gives 58, not
  // 70.
  if (!replace) raise(err::FileAlreadyExists);
  if (isReadOnly(target)) raise(err::PermissionDenied);
}

// The files a source names, 53 when none.
std::vector<Transfer> planFromSource(const FsoSandbox& sandbox, const std::string& source,
                                     const std::string& destination) {
  std::vector<fs::path> sources = sandbox.expand(source, false);
  if (sources.empty()) raise(err::FileNotFound, source);
  return plan(sandbox, sources, hasWildcard(pathFileName(source)), destination);
}

void copyOne(const Transfer& t, bool overwrite) {
  checkTarget(t.to, overwrite);
  // Reached for a file copied onto itself only when overwriting is allowed; otherwise checkTarget
  // has already raised 58.
  if (t.to == t.from) raise(err::PermissionDenied);
  copyFileBytes(t.from, t.to);
}

void moveOne(const Transfer& t) {
  // Needed because rename on Linux replaces an existing file without asking. Moving a file onto
  // itself is also stopped here, as its target exists.
  checkTarget(t.to, false);
  std::error_code ec;
  fs::rename(t.from, t.to, ec);
  if (ec) raise(err::PermissionDenied);
}

// The single-file counterpart of planFromSource. It takes a path and not a pattern, so only a
// separator ending the destination makes that a folder to go into.
Transfer planOne(const FsoSandbox& sandbox, const fs::path& file, const std::string& destination) {
  fs::path from = sandbox.confirm(file);
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) raise(err::FileNotFound);
  return plan(sandbox, {from}, false, destination).front();
}

}  // namespace

// Used for single files and for each file of a folder copy. Callers have checked the target by
// then, as nothing here asks whether it may be replaced.
void copyFileBytes(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) raise(err::PermissionDenied);
  AtomicFileWriter out(to);
  if (!out.open()) raise(err::PermissionDenied);
  std::string chunk(64 * 1024, '\0');
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.bad()) raise(err::PermissionDenied);
    // The last read usually comes up short, and gcount says how much of the chunk is real: 100000
    // bytes are written as 65536 and then 34464. A failed write leaves the loop, and the result of
    // commit decides the error.
    if (!out.write(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())))) break;
  }
  if (!out.commit()) raise(out.errorNumber() == ENOSPC ? err::DiskFull : err::PermissionDenied);
  // Read-only goes along with the copy. It is set last, on the finished file.
  if (isReadOnly(from)) setAttributes(to, kAttrReadOnly);
}

void copyFiles(const FsoSandbox& sandbox, const std::string& source, const std::string& destination, bool overwrite) {
  // The destination is settled for all files first, but each target is checked just before its own
  // copy, so files copied before a refusal stay.
  for (const Transfer& t : planFromSource(sandbox, source, destination)) copyOne(t, overwrite);
}

void moveFiles(const FsoSandbox& sandbox, const std::string& source, const std::string& destination) {
  for (const Transfer& t : planFromSource(sandbox, source, destination)) moveOne(t);
}

void copyFile(const FsoSandbox& sandbox, const fs::path& file, const std::string& destination, bool overwrite) {
  copyOne(planOne(sandbox, file, destination), overwrite);
}

fs::path moveFile(const FsoSandbox& sandbox, const fs::path& file, const std::string& destination) {
  Transfer t = planOne(sandbox, file, destination);
  moveOne(t);
  // The File object takes this as its new path.
  return t.to;
}

void deletePath(const FsoSandbox& sandbox, const fs::path& path, bool folder, bool force) {
  fs::path now = sandbox.confirm(path);
  std::error_code ec;
  if (folder ? !fs::is_directory(now, ec) : !fs::is_regular_file(now, ec))
    raise(folder ? err::PathNotFound : err::FileNotFound);
  // The read-only test for a folder has to cover its contents, so removeFolder does it and not the
  // line below.
  if (folder) return removeFolder(now, force);
  // Linux would delete a read-only file as long as its folder can be written, so the refusal has
  // to be made here.
  if (!force && isReadOnly(now)) raise(err::PermissionDenied);
  fs::remove(now, ec);
  if (ec) raise(err::PermissionDenied);
}

void deleteFiles(const FsoSandbox& sandbox, const std::string& spec, bool force) {
  std::vector<fs::path> files = sandbox.expand(spec, false);
  if (files.empty()) raise(err::FileNotFound, spec);
  // Looks at all the files before the first is removed, so one read-only match keeps the others in
  // place too.
  if (!force)
    for (const fs::path& f : files)
      if (isReadOnly(f)) raise(err::PermissionDenied, spec);
  for (const fs::path& f : files) {
    std::error_code ec;
    // remove gives false without an error when the file has already gone, and that is treated as a
    // failure as well.
    if (!fs::remove(f, ec) || ec) raise(err::PermissionDenied);
  }
}

void deleteFolders(const FsoSandbox& sandbox, const std::string& spec, bool force) {
  std::vector<fs::path> folders = sandbox.expand(spec, true);
  if (folders.empty()) raise(err::PathNotFound, spec);
  // Links inside go as links: the removal never follows one out.
  for (const fs::path& f : folders) removeFolder(f, force);
}

// Takes a bare name, never a path, so the result stays in the same parent folder. Returns the new
// path for the caller to store.
fs::path renamePath(const FsoSandbox& sandbox, const fs::path& path, const std::string& name, bool folder) {
  // What no name on the system scripts come from may hold, separators first.
  static constexpr std::string_view kRefused = "\\/:*?\"<>|";
  bool bad = name.empty() || name == "." || name == "..";
  // The second byte of a GBK character can be 0x5C, the code of the backslash, so the search goes
  // through findChar and not byte by byte.
  for (char c : kRefused) bad = bad || gbktext::findChar(name, c) != std::string::npos;
  // The bytes must be unsigned: 0xB0 is 176 here, but as a signed char it would be -80 and look
  // like a control character.
  for (unsigned char c : name) bad = bad || c < 0x20;
  if (bad) raise(err::BadFileName, name);
  fs::path now = sandbox.confirm(path);
  std::error_code ec;
  if (folder ? !fs::is_directory(now, ec) : !fs::is_regular_file(now, ec))
    raise(folder ? err::PathNotFound : err::FileNotFound);
  fs::path target = now.parent_path() / gbkToUtf8(name);
  // Giving a file the name it already has succeeds; the next test would find the file itself and
  // raise 58.
  if (target == now) return now;
  if (fs::exists(fs::symlink_status(target, ec))) raise(err::FileAlreadyExists, name);
  target = sandbox.confirm(target);
  fs::rename(now, target, ec);
  if (ec) raise(err::PermissionDenied, name);
  return target;
}

fs::path createFolder(const FsoSandbox& sandbox, const std::string& path) {
  fs::path folder = sandbox.resolve(path);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder, ec))) raise(err::FileAlreadyExists, path);
  // Only the last folder of the path is made; a missing parent is 76.
  if (!fs::is_directory(folder.parent_path(), ec)) raise(err::PathNotFound, path);
  if (!fs::create_directory(folder, ec) || ec) raise(err::PermissionDenied, path);
  return folder;
}

}  // namespace velko::script
