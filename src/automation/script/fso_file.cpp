/*
 * Answers a script's calls on one file. memberId turns a member name into a number, and invoke
 * takes that number and does the work, assignments first, then reads and methods. The object keeps
 * a path and no open handle, so members that touch the disk have m_path confirmed by the sandbox
 * at the time of the call. Rename and Move store the new path back in m_path, which keeps the
 * object on the same file afterwards.
 */
#include "automation/script/fso_file.h"

#include <system_error>

#include "automation/script/fso_folder.h"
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

std::string fileTypeName(const std::string& name) {
  std::string extension = pathExtensionName(name);
  return extension.empty() ? std::string("File") : gbktext::toUpperAscii(extension) + " File";
}

FileObject::FileObject(std::shared_ptr<const FsoSandbox> sandbox, fs::path path)
    : m_sandbox(std::move(sandbox)), m_path(std::move(path)) {}

// The comparison is exact, so the name must come in lower case: "size" gives kSize, "Size" gives
// -1.
int FileObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"path", kPath}, {"name", kName}, {"size", kSize}, {"datelastmodified", kDateLastModified},
      {"parentfolder", kParentFolder}, {"openastextstream", kOpenAsTextStream}, {"shortname", kShortName},
      {"type", kType}, {"delete", kDelete}, {"copy", kCopy}, {"move", kMove}, {"attributes", kAttributes},
      {"datecreated", kDateCreated}, {"datelastaccessed", kDateLastAccessed}, {"drive", kDrive},
      {"shortpath", kShortPath}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

Variant FileObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) {
    if (id != kAttributes && id != kName) raise(err::IllegalAssignment);
    if (args.size() != 1) raise(err::WrongArgumentCount);
    // m_path changes only once renamePath returns; when it raises, the object still holds the old
    // path.
    if (id == kName)
      m_path = renamePath(*m_sandbox, m_path, toText(args[0]), false);
    else
      setAttributes(m_sandbox->confirm(m_path), toLong(args[0]));
    return Variant();
  }
  // Copy and OpenAsTextStream take up to two arguments, Move and Delete one, the rest none, so
  // f.Size(1) is refused here.
  std::size_t most = id == kOpenAsTextStream || id == kCopy ? 2 : id == kMove || id == kDelete ? 1 : 0;
  if (args.size() > most) raise(err::WrongArgumentCount);
  if ((id == kCopy || id == kMove) && (args.empty() || args[0].isMissing())) raise(err::WrongArgumentCount);
  std::error_code ec;
  switch (id) {
    case kPath:
    case kShortPath: return Variant::string(m_sandbox->scriptPath(m_path));
    case kName:
    case kShortName: return Variant::string(utf8ToGbk(m_path.filename().string()));
    case kType: return Variant::string(fileTypeName(utf8ToGbk(m_path.filename().string())));
    case kDrive: return Variant::string("");
    case kAttributes: return Variant::longValue(attributesOf(m_sandbox->confirm(m_path), false));
    case kSize: {
      std::uintmax_t bytes = fs::file_size(m_sandbox->confirm(m_path), ec);
      if (ec) raise(err::FileNotFound);
      return sizeValue(bytes);
    }
    case kDateCreated: return fileDate(m_sandbox->confirm(m_path), FileDate::Created);
    case kDateLastAccessed: return fileDate(m_sandbox->confirm(m_path), FileDate::LastAccessed);
    case kDateLastModified: return fileDate(m_sandbox->confirm(m_path), FileDate::LastModified);
    // The file lies inside the sandbox's folder, so its parent is that folder or one below it, as
    // FolderObject requires.
    case kParentFolder: return Variant::object(std::make_shared<FolderObject>(m_sandbox, m_path.parent_path()));
    case kDelete:
      deletePath(*m_sandbox, m_path, false, !args.empty() && !args[0].isMissing() && toBool(args[0]));
      return Variant();
    case kCopy:
      // Overwrite is true when left out. The size test must come first, as it keeps args[1] from
      // being read when it is not there.
      copyFile(*m_sandbox, m_path, toText(args[0]), args.size() < 2 || args[1].isMissing() || toBool(args[1]));
      return Variant();
    case kMove: m_path = moveFile(*m_sandbox, m_path, toText(args[0])); return Variant();
    case kOpenAsTextStream: {
      int mode = !args.empty() && !args[0].isMissing() ? toLong(args[0]) : kForReading;
      fs::path now = m_sandbox->confirm(m_path);
      // Anything but a regular file is refused before openTextStream is called, whatever the mode.
      if (!fs::is_regular_file(now, ec)) raise(err::FileNotFound);
      return Variant::object(openTextStream(now, mode, false));
    }
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
