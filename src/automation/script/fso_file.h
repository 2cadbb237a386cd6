#pragma once
// What GetFile gives: one file inside the program folder. Path is its
// default member, so a File object passed where a path is wanted works.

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
                  kDelete, kCopy, kMove };

  // path: canonical, inside the sandbox's folder.
  FileObject(std::shared_ptr<const FsoSandbox> sandbox, std::filesystem::path path);
  std::string typeName() const override { return "File"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

 private:
  std::shared_ptr<const FsoSandbox> m_sandbox;
  std::filesystem::path m_path;
};

// When a file or folder last changed, as a Date in local time.
Variant lastModified(const std::filesystem::path& path);
// File sizes are Longs while they fit, Doubles beyond.
Variant sizeValue(std::uintmax_t bytes);

}  // namespace velko::script
