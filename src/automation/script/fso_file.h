#pragma once
// What GetFile gives: one file inside the program folder. Path is its
// default member, so a File object passed where a path is wanted works.
// There are no drives and no short names: Drive is "", ShortName and
// ShortPath are Name and Path. Name and Attributes may be set.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "automation/script/fso_sandbox.h"
#include "automation/script/script_object.h"
#include "automation/script/variant.h"

namespace velko::script {

class FileObject : public ScriptObject {
 public:
  enum MemberId { kPath = 0, kName, kSize, kDateLastModified, kParentFolder, kOpenAsTextStream, kShortName, kType,
                  kDelete, kCopy, kMove, kAttributes, kDateCreated, kDateLastAccessed, kDrive, kShortPath };

  // path: canonical, inside the sandbox's folder.
  FileObject(std::shared_ptr<const FsoSandbox> sandbox, std::filesystem::path path);
  std::string typeName() const override { return "File"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

 private:
  std::shared_ptr<const FsoSandbox> m_sandbox;
  std::filesystem::path m_path;
};

// What a file is called in a listing: "TXT File" after its extension, as
// the system scripts come from names a type it has no name for; "File".
std::string fileTypeName(const std::string& name);

}  // namespace velko::script
