/*
 * Answers a script's calls on a folder and on the collections a folder hands out.
 * FolderObject::invoke deals with assignments, then with members that take arguments, and last
 * with plain reads, and it leaves copying, moving and deleting to change. The object keeps only a
 * path, which is confirmed again before the disk is used and replaced after a rename or move. The
 * program folder is recognised by comparing m_path with the sandbox's folder, and this one test
 * guards it against changes and ends the climb through ParentFolder.
 */
#include "automation/script/fso_folder.h"

#include <system_error>

#include "automation/script/fso_file.h"
#include "automation/script/fso_folder_operations.h"
#include "automation/script/fso_metadata.h"
#include "automation/script/fso_operations.h"
#include "automation/script/fso_paths.h"
#include "automation/script/script_error.h"
#include "automation/script/text_stream.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

// An argument counts as left out when the list is too short and also when its place was skipped,
// as in CreateTextFile("a.txt", , True); both give the fallback.
bool optionalFlag(const std::vector<Variant>& args, std::size_t i, bool fallback) {
  return i < args.size() && !args[i].isMissing() ? toBool(args[i]) : fallback;
}

}  // namespace

FolderObject::FolderObject(std::shared_ptr<const FsoSandbox> sandbox, fs::path path)
    : m_sandbox(std::move(sandbox)), m_path(std::move(path)) {}

int FolderObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"path", kPath}, {"name", kName}, {"files", kFiles}, {"subfolders", kSubFolders},
      {"parentfolder", kParentFolder}, {"isrootfolder", kIsRootFolder}, {"datelastmodified", kDateLastModified},
      {"shortname", kShortName}, {"delete", kDelete}, {"createtextfile", kCreateTextFile},
      {"attributes", kAttributes}, {"datecreated", kDateCreated}, {"datelastaccessed", kDateLastAccessed},
      {"size", kSize}, {"type", kType}, {"copy", kCopy}, {"move", kMove}, {"drive", kDrive},
      {"shortpath", kShortPath}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

// Lists the folder anew on each call, so a script that reads Files twice gets two separate
// collections, and one it already holds does not see later changes. The entries are full File or
// Folder objects sharing this object's sandbox, and they confirm their own paths when used.
Variant FolderObject::collection(bool folders) const {
  fs::path now = m_sandbox->confirm(m_path, true);
  std::vector<FsoCollection::Entry> entries;
  for (const fs::path& p : m_sandbox->list(now, folders)) {
    std::shared_ptr<ScriptObject> object;
    if (folders)
      object = std::make_shared<FolderObject>(m_sandbox, p);
    else
      object = std::make_shared<FileObject>(m_sandbox, p);
    // The entry's name is turned into GBK because Item compares it with text from the script.
    entries.push_back({utf8ToGbk(p.filename().string()), Variant::object(std::move(object))});
  }
  return Variant::object(std::make_shared<FsoCollection>(
      folders ? FsoCollection::Kind::Folders : FsoCollection::Kind::Files, std::move(entries)));
}

// A name inside this folder, as fso.CreateTextFile takes it.
Variant FolderObject::createTextFile(const std::vector<Variant>& args) const {
  if (args.empty() || args.size() > 3 || args[0].isMissing()) raise(err::WrongArgumentCount);
  // The name is joined to the folder's script path and the whole goes through resolve, so it meets
  // the same rules as a path the script writes out in full.
  fs::path file = m_sandbox->resolve(buildPath(m_sandbox->scriptPath(m_sandbox->confirm(m_path, true)), toText(args[0])));
  std::error_code ec;
  // Overwriting is the default, so the file's existence matters only when the second argument is
  // false.
  if (!optionalFlag(args, 1, true) && fs::exists(file, ec)) raise(err::FileAlreadyExists);
  return Variant::object(openTextStream(file, kForWriting, true));
}

Variant FolderObject::change(int id, const std::vector<Variant>& args) {
  // Copy and Move need a destination as their first argument, while Delete can be called with
  // none. Arguments are counted before the program folder is considered, so a wrong call on it
  // reports the count.
  std::size_t least = id == kDelete ? 0 : 1, most = id == kMove ? 1 : 2;
  if (args.size() < least || args.size() > most || (least == 1 && args[0].isMissing()))
    raise(err::WrongArgumentCount);
  // The program folder itself stays where it is.
  if (m_path == m_sandbox->folder() && id != kCopy) raise(err::PermissionDenied);
  switch (id) {
    case kDelete: deletePath(*m_sandbox, m_path, true, optionalFlag(args, 0, false)); break;
    case kCopy:
      copyFolder(*m_sandbox, m_sandbox->confirm(m_path, true), toText(args[0]), optionalFlag(args, 1, true));
      break;
    // Only Move is left here, since invoke sends no other ids than the three. The object then
    // follows the folder to its new place.
    default: m_path = moveFolder(*m_sandbox, m_path, toText(args[0])); break;
  }
  return Variant();
}

Variant FolderObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  bool root = m_path == m_sandbox->folder();
  if (kind == InvokeKind::Put) {
    if (id != kAttributes && id != kName) raise(err::IllegalAssignment);
    if (args.size() != 1) raise(err::WrongArgumentCount);
    // Refuses both a new name and new attributes for the program folder, so the code below works
    // only on folders inside it.
    if (root) raise(err::PermissionDenied);
    if (id == kName)
      m_path = renamePath(*m_sandbox, m_path, toText(args[0]), true);
    else
      setAttributes(m_sandbox->confirm(m_path), toLong(args[0]));
    return Variant();
  }
  // d.Files("a.txt"): the name goes to the collection's Item.
  if ((id == kFiles || id == kSubFolders) && !args.empty()) {
    // Item has the id 0 in FsoCollection, which also checks that exactly one name was given.
    Variant items = collection(id == kSubFolders);
    return items.objectRef()->invoke(0, InvokeKind::Get, args);
  }
  if (id == kCreateTextFile) return createTextFile(args);
  // These members check their own arguments and must be sent off before the next line, which
  // refuses arguments for the members that remain.
  if (id == kDelete || id == kCopy || id == kMove) return change(id, args);
  if (!args.empty()) raise(err::WrongArgumentCount);
  switch (id) {
    case kPath:
    case kShortPath: return Variant::string(m_sandbox->scriptPath(m_path));
    case kName:
    case kShortName: return Variant::string(utf8ToGbk(m_path.filename().string()));
    case kType: return Variant::string("File Folder");
    case kDrive: return Variant::string("");
    case kFiles: return collection(false);
    case kSubFolders: return collection(true);
    case kIsRootFolder: return Variant::boolean(root);
    case kParentFolder:
      // Without this a script could step from the program folder to its parent and get an object
      // for a folder outside the sandbox.
      if (root) return Variant::nothing();
      return Variant::object(std::make_shared<FolderObject>(m_sandbox, m_path.parent_path()));
    case kAttributes: return Variant::longValue(attributesOf(m_sandbox->confirm(m_path, true), true));
    case kSize: return sizeValue(folderSize(*m_sandbox, m_sandbox->confirm(m_path, true)));
    case kDateCreated: return fileDate(m_sandbox->confirm(m_path, true), FileDate::Created);
    case kDateLastAccessed: return fileDate(m_sandbox->confirm(m_path, true), FileDate::LastAccessed);
    case kDateLastModified: return fileDate(m_sandbox->confirm(m_path, true), FileDate::LastModified);
    default: raise(err::NoSuchMember);
  }
}

std::string FsoCollection::typeName() const {
  switch (m_kind) {
    case Kind::Files: return "Files";
    case Kind::Folders: return "Folders";
    default: return "Drives";
  }
}

// The ids 0 and 1 are written as plain numbers in invoke below, and FolderObject::invoke relies on
// 0 being Item, so they must change together.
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
  // The search is linear and the first match wins, so of two files "A.txt" and "a.txt" the one
  // listed earlier is returned for either spelling.
  for (const Entry& e : m_entries)
    if (gbktext::equalsNoCase(e.name, name)) return e.object;
  raise(m_kind == Kind::Files ? err::FileNotFound : m_kind == Kind::Folders ? err::PathNotFound
                                                                            : err::DeviceUnavailable);
}

// Adds to what items already holds and passes the objects without their names, in the order they
// were listed.
bool FsoCollection::enumerate(std::vector<Variant>& items) const {
  for (const Entry& e : m_entries) items.push_back(e.object);
  return true;
}

}  // namespace velko::script
