/*
 * Turns a script's file system calls into work inside one folder. memberId gives a name its id,
 * and invoke sorts the ids: functions on path text, members that name no file, the special folder,
 * and the rest, which take a path as first argument. Paths that are to reach the disk go through
 * the shared sandbox, either here or in the operations that receive it. The same sandbox is handed
 * to the File and Folder objects returned. Failures are reported as script errors with raise.
 */
#include "automation/script/file_system_object.h"

#include <algorithm>
#include <system_error>

#include "automation/script/fso_file.h"
#include "automation/script/fso_folder.h"
#include "automation/script/fso_folder_operations.h"
#include "automation/script/fso_operations.h"
#include "automation/script/fso_paths.h"
#include "automation/script/script_error.h"
#include "automation/script/text_stream.h"
#include "automation/script/variant_ops.h"
#include "common/text_codec.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

bool optionalBool(const std::vector<Variant>& args, std::size_t i, bool fallback) {
  // A skipped argument counts as absent, just like one past the end, so both take the fallback.
  return i < args.size() && !args[i].isMissing() ? toBool(args[i]) : fallback;
}

void expectArgs(const std::vector<Variant>& args, std::size_t least, std::size_t most) {
  if (args.size() < least || args.size() > most) raise(err::WrongArgumentCount);
  // Only the required arguments must really be given; an optional one may be skipped to reach a
  // later one.
  for (std::size_t i = 0; i < least; ++i)
    if (args[i].isMissing()) raise(err::WrongArgumentCount);
}

}  // namespace

FileSystemObject::FileSystemObject(const fs::path& folder)
    : m_sandbox(std::make_shared<FsoSandbox>(folder)), m_random(std::random_device{}()) {}

int FileSystemObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"opentextfile", kOpenTextFile}, {"createtextfile", kCreateTextFile}, {"fileexists", kFileExists},
      {"folderexists", kFolderExists}, {"getfile", kGetFile}, {"getfolder", kGetFolder},
      {"createfolder", kCreateFolder}, {"deletefile", kDeleteFile}, {"deletefolder", kDeleteFolder},
      {"copyfile", kCopyFile}, {"movefile", kMoveFile}, {"getfilename", kGetFileName},
      {"getbasename", kGetBaseName}, {"getextensionname", kGetExtensionName},
      {"getparentfoldername", kGetParentFolderName}, {"buildpath", kBuildPath},
      {"getdrivename", kGetDriveName}, {"getabsolutepathname", kGetAbsolutePathName},
      {"copyfolder", kCopyFolder}, {"movefolder", kMoveFolder}, {"gettempname", kGetTempName},
      {"getspecialfolder", kGetSpecialFolder}, {"driveexists", kDriveExists}, {"getdrive", kGetDrive},
      {"drives", kDrives}, {"getfileversion", kGetFileVersion}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

fs::path FileSystemObject::resolve(const std::string& scriptPath) const { return m_sandbox->resolve(scriptPath); }

// Relative to the program folder, "." and ".." taken away; only text, so a
// name outside is given back as it is, never touched.
std::string FileSystemObject::absolutePathName(const std::string& path) const {
  // Conversion comes before the replacement because the second byte of a GBK character can equal a
  // backslash; replacing in the GBK text would break such characters.
  std::string name = gbkToUtf8(path);
  std::replace(name.begin(), name.end(), '\\', '/');
  // A name with a drive letter, such as C:\x, is not joined to the program folder; only its
  // slashes are adapted.
  if (name.size() > 1 && name[1] == ':') return withBackslashes(path);
  fs::path given(name);
  // lexically_normal works on the text alone, so the path need not exist: sub/../a.txt becomes
  // a.txt in the program folder.
  fs::path full = (given.is_absolute() ? given : m_sandbox->folder() / given).lexically_normal();
  // A normalized path can end in a slash, as sub/. becomes sub/. It is cut off, but a lone root
  // slash stays.
  std::string text = full.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return m_sandbox->scriptPath(text);
}

Variant FileSystemObject::pathFunction(int id, const std::vector<Variant>& args) const {
  // BuildPath joins two parts; the others take one path.
  expectArgs(args, id == kBuildPath ? 2 : 1, id == kBuildPath ? 2 : 1);
  std::string path = toText(args[0]);
  switch (id) {
    case kGetFileName: return Variant::string(pathFileName(path));
    case kGetBaseName: return Variant::string(pathBaseName(path));
    case kGetExtensionName: return Variant::string(pathExtensionName(path));
    case kGetParentFolderName: return Variant::string(pathParentName(path));
    case kBuildPath: return Variant::string(buildPath(path, toText(args[1])));
    case kGetDriveName: return Variant::string(pathDriveName(path));
    // The default is GetAbsolutePathName, so any further id sent here would be treated as that.
    default: return Variant::string(absolutePathName(path));
  }
}

Variant FileSystemObject::nameless(int id, const std::vector<Variant>& args) {
  if (id == kGetTempName || id == kDrives) {
    expectArgs(args, 0, 0);
    if (id == kDrives)
      return Variant::object(
          std::make_shared<FsoCollection>(FsoCollection::Kind::Drives, std::vector<FsoCollection::Entry>{}));
    // "rad", five hex digits and ".tmp", the shape scripts know.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name = "rad";
    // This makes up a name without creating a file or looking for an existing one, so a name can
    // come up again among the 16^5 = 1048576 possible. Drawing a digit advances m_random, which is
    // why this method is not const.
    for (int i = 0; i < 5; ++i) name += kDigits[std::uniform_int_distribution<int>(0, 15)(m_random)];
    return Variant::string(name + ".tmp");
  }
  expectArgs(args, 1, 1);
  // The argument is still required, although the answer does not depend on it.
  if (id == kDriveExists) return Variant::boolean(false);
  raise(err::DeviceUnavailable, toText(args[0]));
}

Variant FileSystemObject::specialFolder(const std::vector<Variant>& args) const {
  expectArgs(args, 1, 1);
  constexpr int kWindowsFolder = 0, kSystemFolder = 1, kTemporaryFolder = 2;
  int which = toLong(args[0]);
  // The two system folders are known values and are denied; any other number except 2 is an
  // invalid call.
  if (which == kWindowsFolder || which == kSystemFolder) raise(err::PermissionDenied);
  if (which != kTemporaryFolder) raise(err::InvalidCall);
  fs::path temp = m_sandbox->resolve("temp");
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link named temp counts as present and
  // nothing is created over it. The result of create_directory is not examined here, because the
  // directory test below decides.
  if (!fs::exists(fs::symlink_status(temp, ec))) fs::create_directory(temp, ec);
  if (!fs::is_directory(temp, ec)) raise(err::PermissionDenied);
  return Variant::object(std::make_shared<FolderObject>(m_sandbox, m_sandbox->confirm(temp)));
}

Variant FileSystemObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  // No member can be assigned to, so this goes before any sorting by id.
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  // The range test depends on the order of MemberId: the path functions must stay together, from
  // kGetFileName to kGetAbsolutePathName, and a member put between them would land in
  // pathFunction.
  if (id >= kGetFileName && id <= kGetAbsolutePathName) return pathFunction(id, args);
  if (id == kGetTempName || id == kDrives || id == kDriveExists || id == kGetDrive) return nameless(id, args);
  if (id == kGetSpecialFolder) return specialFolder(args);
  // This must follow the groups above, since GetTempName and Drives take no arguments. It also has
  // to precede the reading of args[0], which happens before the cases check their counts.
  if (args.empty() || args[0].isMissing()) raise(err::WrongArgumentCount);
  const FsoSandbox& box = *m_sandbox;
  std::string path = toText(args[0]);
  // With an error_code the file tests answer false when the system reports a failure instead of
  // throwing a filesystem exception, so FileExists and FolderExists then give False.
  std::error_code ec;
  switch (id) {
    case kFileExists: expectArgs(args, 1, 1); return Variant::boolean(fs::is_regular_file(box.resolve(path), ec));
    case kFolderExists: expectArgs(args, 1, 1); return Variant::boolean(fs::is_directory(box.resolve(path, true), ec));
    case kOpenTextFile: {
      expectArgs(args, 1, 4);
      // With just a path the file is opened for reading and is not to be created.
      int mode = args.size() > 1 && !args[1].isMissing() ? toLong(args[1]) : kForReading;
      return Variant::object(openTextStream(box.resolve(path), mode, optionalBool(args, 2, false)));
    }
    case kCreateTextFile: {
      expectArgs(args, 1, 3);
      fs::path file = box.resolve(path);
      // Overwriting is the default. With False as second argument an existing file is refused
      // before the stream is opened.
      if (!optionalBool(args, 1, true) && fs::exists(file, ec)) raise(err::FileAlreadyExists);
      return Variant::object(openTextStream(file, kForWriting, true));
    }
    case kGetFile: {
      expectArgs(args, 1, 1);
      fs::path file = box.resolve(path);
      // The error carries the path as the script wrote it, not the resolved one.
      if (!fs::is_regular_file(file, ec)) raise(err::FileNotFound, path);
      return Variant::object(std::make_shared<FileObject>(m_sandbox, file));
    }
    case kGetFolder: {
      expectArgs(args, 1, 1);
      fs::path folder = box.resolve(path, true);
      if (!fs::is_directory(folder, ec)) raise(err::PathNotFound, path);
      return Variant::object(std::make_shared<FolderObject>(m_sandbox, folder));
    }
    case kCreateFolder:
      expectArgs(args, 1, 1);
      return Variant::object(std::make_shared<FolderObject>(m_sandbox, createFolder(box, path)));
    // The force flag is False unless given, whereas the overwrite flag of the copy members is
    // True.
    case kDeleteFile: expectArgs(args, 1, 2); deleteFiles(box, path, optionalBool(args, 1, false)); return Variant();
    case kDeleteFolder:
      expectArgs(args, 1, 2);
      deleteFolders(box, path, optionalBool(args, 1, false));
      return Variant();
    case kCopyFile:
      expectArgs(args, 2, 3);
      copyFiles(box, path, toText(args[1]), optionalBool(args, 2, true));
      return Variant();
    // Moving takes exactly a source and a destination; there is no overwrite flag to pass.
    case kMoveFile: expectArgs(args, 2, 2); moveFiles(box, path, toText(args[1])); return Variant();
    case kCopyFolder:
      expectArgs(args, 2, 3);
      copyFolders(box, path, toText(args[1]), optionalBool(args, 2, true));
      return Variant();
    case kMoveFolder: expectArgs(args, 2, 2); moveFolders(box, path, toText(args[1])); return Variant();
    case kGetFileVersion: {
      // No file here carries a version resource.
      expectArgs(args, 1, 1);
      // A missing file is an error, so the fixed answer is given just for files that exist.
      if (!fs::is_regular_file(box.resolve(path), ec)) raise(err::FileNotFound, path);
      return Variant::string("");
    }
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
