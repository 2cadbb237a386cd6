#pragma once
// What Scripting.FileSystemObject does to files and folders inside the
// program folder: copy, move, delete, create. Source names may hold "*" and
// "?" in their last part. Errors as VBScript gives them: 53 no such file,
// 76 no such folder, 58 already there, 70 refused.

#include <filesystem>
#include <string>

#include "automation/script/fso_sandbox.h"

namespace velko::script {

// A copy is written whole through a temporary that replaces the target, so
// a target is never left half written.
void copyFiles(const FsoSandbox& sandbox, const std::string& source, const std::string& destination, bool overwrite);
void moveFiles(const FsoSandbox& sandbox, const std::string& source, const std::string& destination);
void deleteFiles(const FsoSandbox& sandbox, const std::string& spec);
void deleteFolders(const FsoSandbox& sandbox, const std::string& spec);
std::filesystem::path createFolder(const FsoSandbox& sandbox, const std::string& path);

}  // namespace velko::script
