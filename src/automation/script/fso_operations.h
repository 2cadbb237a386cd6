#pragma once
// What Scripting.FileSystemObject does to files and folders inside the
// program folder: copy, move, delete, create. Source names may hold "*" and
// "?" in their last part. Errors as VBScript gives them: 53 no such file,
// 76 no such folder, 58 already there, 70 refused (a read-only target too).

#include <filesystem>
#include <string>

#include "automation/script/fso_sandbox.h"

namespace velko::script {

// A copy is written whole through a temporary that replaces the target, so
// a target is never left half written.
void copyFiles(const FsoSandbox& sandbox, const std::string& source, const std::string& destination, bool overwrite);
void moveFiles(const FsoSandbox& sandbox, const std::string& source, const std::string& destination);
// Without force a read-only file (or anything read-only in a folder) refuses
// the whole deletion with 70 before anything goes.
void deleteFiles(const FsoSandbox& sandbox, const std::string& spec, bool force);
void deleteFolders(const FsoSandbox& sandbox, const std::string& spec, bool force);
// The same for one file a File object holds; a move gives where it went.
void copyFile(const FsoSandbox& sandbox, const std::filesystem::path& file, const std::string& destination,
              bool overwrite);
std::filesystem::path moveFile(const FsoSandbox& sandbox, const std::filesystem::path& file,
                               const std::string& destination);
// A File's or Folder's Delete (a folder goes with what it holds).
void deletePath(const FsoSandbox& sandbox, const std::filesystem::path& path, bool folder, bool force);
// One file's bytes through a temporary that replaces `to`; the copy is
// read-only when the file is. Both paths already checked.
void copyFileBytes(const std::filesystem::path& from, const std::filesystem::path& to);
// A File's or Folder's Name set: the same folder, another name. 52 for a
// name that is not one part of a path, 58 when the name is taken.
std::filesystem::path renamePath(const FsoSandbox& sandbox, const std::filesystem::path& path,
                                 const std::string& name, bool folder);
std::filesystem::path createFolder(const FsoSandbox& sandbox, const std::string& path);

}  // namespace velko::script
