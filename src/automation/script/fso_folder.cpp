#include "automation/script/fso_folder.h"

#include "automation/script/fso_file.h"
#include "automation/script/fso_operations.h"
#include "automation/script/fso_paths.h"
#include "automation/script/text_stream.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::script {

namespace fs = std::filesystem;

FolderObject::FolderObject(std::shared_ptr<const FsoSandbox> sandbox, fs::path path)
    : m_sandbox(std::move(sandbox)), m_path(std::move(path)) {}

int FolderObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"path", kPath}, {"name", kName}, {"files", kFiles}, {"subfolders", kSubFolders},
      {"parentfolder", kParentFolder}, {"isrootfolder", kIsRootFolder}, {"datelastmodified", kDateLastModified},
      {"shortname", kShortName}, {"delete", kDelete}, {"createtextfile", kCreateTextFile}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

Variant FolderObject::collection(bool folders) const {
  fs::path now = m_sandbox->confirm(m_path, true);
  std::vector<FsoCollection::Entry> entries;
  for (const fs::path& p : m_sandbox->list(now, folders)) {
    std::shared_ptr<ScriptObject> object;
    if (folders)
      object = std::make_shared<FolderObject>(m_sandbox, p);
    else
      object = std::make_shared<FileObject>(m_sandbox, p);
    entries.push_back({utf8ToGbk(p.filename().string()), Variant::object(std::move(object))});
  }
  return Variant::object(std::make_shared<FsoCollection>(folders, std::move(entries)));
}

Variant FolderObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  // d.Files("a.txt"): the name goes to the collection's Item.
  if ((id == kFiles || id == kSubFolders) && !args.empty()) {
    Variant items = collection(id == kSubFolders);
    return items.objectRef()->invoke(0, InvokeKind::Get, args);
  }
  bool root = m_path == m_sandbox->folder();
  if (id == kCreateTextFile) {
    // A name inside this folder, as fso.CreateTextFile takes it.
    if (args.empty() || args.size() > 3 || args[0].isMissing()) raise(err::WrongArgumentCount);
    fs::path file = m_sandbox->resolve(buildPath(m_sandbox->scriptPath(m_sandbox->confirm(m_path, true)), toText(args[0])));
    std::error_code ec;
    bool overwrite = args.size() < 2 || args[1].isMissing() || toBool(args[1]);
    if (!overwrite && fs::exists(file, ec)) raise(err::FileAlreadyExists);
    return Variant::object(openTextStream(file, kForWriting, true));
  }
  if (id == kDelete) {
    if (args.size() > 1) raise(err::WrongArgumentCount);
    // The program folder itself stays.
    if (root) raise(err::PermissionDenied);
    deletePath(*m_sandbox, m_path, true);
    return Variant();
  }
  if (!args.empty()) raise(err::WrongArgumentCount);
  switch (id) {
    case kPath: return Variant::string(m_sandbox->scriptPath(m_path));
    case kName:
    case kShortName: return Variant::string(utf8ToGbk(m_path.filename().string()));
    case kFiles: return collection(false);
    case kSubFolders: return collection(true);
    case kIsRootFolder: return Variant::boolean(root);
    case kParentFolder:
      if (root) return Variant::nothing();
      return Variant::object(std::make_shared<FolderObject>(m_sandbox, m_path.parent_path()));
    case kDateLastModified: return lastModified(m_sandbox->confirm(m_path, true));
    default: raise(err::NoSuchMember);
  }
}

int FsoCollection::memberId(std::string_view lowerName) const {
  if (lowerName == "item") return 0;
  if (lowerName == "count") return 1;
  return -1;
}

Variant FsoCollection::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  if (id == 1) {
    if (!args.empty()) raise(err::WrongArgumentCount);
    return Variant::longValue(static_cast<std::int32_t>(m_entries.size()));
  }
  if (id != 0) raise(err::NoSuchMember);
  if (args.size() != 1) raise(err::WrongArgumentCount);
  // Items are found by name, letters compared without case.
  std::string name = toText(args[0]);
  for (const Entry& e : m_entries)
    if (gbktext::equalsNoCase(e.name, name)) return e.object;
  raise(m_folders ? err::PathNotFound : err::FileNotFound);
}

bool FsoCollection::enumerate(std::vector<Variant>& items) const {
  for (const Entry& e : m_entries) items.push_back(e.object);
  return true;
}

}  // namespace velko::script
