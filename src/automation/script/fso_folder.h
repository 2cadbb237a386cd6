#pragma once
// What GetFolder gives: a folder inside the program folder, and its Files and
// SubFolders collections. The program folder is the root a script sees: its
// ParentFolder is Nothing, and its attributes are not the script's to change.
// Path is the default member; Drive is "", ShortName and ShortPath are Name
// and Path. Name and Attributes may be set.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "automation/script/fso_sandbox.h"
#include "automation/script/script_object.h"
#include "automation/script/variant.h"

namespace velko::script {

class FolderObject : public ScriptObject {
 public:
  enum MemberId { kPath = 0, kName, kFiles, kSubFolders, kParentFolder, kIsRootFolder, kDateLastModified, kShortName,
                  kDelete, kCreateTextFile, kAttributes, kDateCreated, kDateLastAccessed, kSize, kType, kCopy, kMove,
                  kDrive, kShortPath };

  // path: canonical, the sandbox's folder or inside it.
  FolderObject(std::shared_ptr<const FsoSandbox> sandbox, std::filesystem::path path);
  std::string typeName() const override { return "Folder"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

 private:
  Variant collection(bool folders) const;
  Variant createTextFile(const std::vector<Variant>& args) const;
  // The members that change something: Copy, Move, Delete.
  Variant change(int id, const std::vector<Variant>& args);

  std::shared_ptr<const FsoSandbox> m_sandbox;
  std::filesystem::path m_path;
};

// Files or Folders: what a folder held when asked, by name (Item) and in
// For Each. Drives is always empty: no path here lies on a drive.
class FsoCollection : public ScriptObject {
 public:
  struct Entry {
    std::string name;  // GBK
    Variant object;
  };
  enum class Kind { Files, Folders, Drives };
  FsoCollection(Kind kind, std::vector<Entry> entries) : m_kind(kind), m_entries(std::move(entries)) {}
  std::string typeName() const override;
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;
  bool enumerate(std::vector<Variant>& items) const override;

 private:
  Kind m_kind;
  std::vector<Entry> m_entries;
};

}  // namespace velko::script
