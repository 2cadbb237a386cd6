#pragma once
// Scripting.FileSystemObject, cut down to the program folder: a script from
// elsewhere must not read or write the player's other files. Every path goes
// through the folder's FsoSandbox and is refused with error 70 when it leads
// out. Text streams, File and Folder objects and the file operations have
// files of their own (text_stream, fso_file, fso_folder, fso_operations);
// the path functions that only look at text are in fso_paths. This system has
// no drives: Drives is empty, DriveExists False, GetDrive error 68.

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "automation/script/fso_sandbox.h"
#include "automation/script/script_object.h"
#include "automation/script/variant.h"

namespace velko::script {

class FileSystemObject : public ScriptObject {
 public:
  enum MemberId {
    kOpenTextFile = 1, kCreateTextFile, kFileExists, kFolderExists, kGetFile, kGetFolder, kCreateFolder,
    kDeleteFile, kDeleteFolder, kCopyFile, kMoveFile, kGetFileName, kGetBaseName, kGetExtensionName,
    kGetParentFolderName, kBuildPath, kGetDriveName, kGetAbsolutePathName, kCopyFolder, kMoveFolder, kGetTempName,
    kGetSpecialFolder, kDriveExists, kGetDrive, kDrives, kGetFileVersion
  };

  explicit FileSystemObject(const std::filesystem::path& folder);
  std::string typeName() const override { return "FileSystemObject"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

  // The file a script's path names, or error 70 when it lies outside the folder.
  std::filesystem::path resolve(const std::string& scriptPath) const;

 private:
  // The members that only look at the text of a path.
  Variant pathFunction(int id, const std::vector<Variant>& args) const;
  std::string absolutePathName(const std::string& path) const;
  // The members that name no file: GetTempName, Drives, DriveExists, GetDrive.
  Variant nameless(int id, const std::vector<Variant>& args);
  // GetSpecialFolder: only the temporary folder, "temp" in the program
  // folder (made when first asked for); the system's folders lie outside.
  Variant specialFolder(const std::vector<Variant>& args) const;

  std::shared_ptr<const FsoSandbox> m_sandbox;
  std::mt19937 m_random;
};

}  // namespace velko::script
