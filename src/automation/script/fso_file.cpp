#include "automation/script/fso_file.h"

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>

#include "automation/script/date_serial.h"
#include "automation/script/fso_folder.h"
#include "automation/script/fso_operations.h"
#include "automation/script/script_error.h"
#include "automation/script/text_stream.h"
#include "automation/script/variant_ops.h"
#include "common/text_codec.h"

namespace velko::script {

namespace fs = std::filesystem;

Variant lastModified(const fs::path& path) {
  std::error_code ec;
  fs::file_time_type written = fs::last_write_time(path, ec);
  if (ec) raise(err::FileNotFound);
  auto system = std::chrono::file_clock::to_sys(written);
  std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) raise(err::InvalidCall);
  CivilTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return Variant::date(serialFromCivil(t));
}

Variant sizeValue(std::uintmax_t bytes) {
  if (bytes <= static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
    return Variant::longValue(static_cast<std::int32_t>(bytes));
  return Variant::number(static_cast<double>(bytes));
}

FileObject::FileObject(std::shared_ptr<const FsoSandbox> sandbox, fs::path path)
    : m_sandbox(std::move(sandbox)), m_path(std::move(path)) {}

int FileObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"path", kPath}, {"name", kName}, {"size", kSize}, {"datelastmodified", kDateLastModified},
      {"parentfolder", kParentFolder}, {"openastextstream", kOpenAsTextStream}, {"shortname", kShortName},
      {"type", kType}, {"delete", kDelete}, {"copy", kCopy}, {"move", kMove}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

Variant FileObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  std::size_t most = id == kOpenAsTextStream || id == kCopy ? 2 : id == kMove || id == kDelete ? 1 : 0;
  if (args.size() > most) raise(err::WrongArgumentCount);
  if ((id == kCopy || id == kMove) && (args.empty() || args[0].isMissing())) raise(err::WrongArgumentCount);
  std::error_code ec;
  switch (id) {
    case kPath: return Variant::string(m_sandbox->scriptPath(m_path));
    case kName:
    case kShortName: return Variant::string(utf8ToGbk(m_path.filename().string()));
    case kType: return Variant::string("File");
    case kSize: {
      std::uintmax_t bytes = fs::file_size(m_sandbox->confirm(m_path), ec);
      if (ec) raise(err::FileNotFound);
      return sizeValue(bytes);
    }
    case kDateLastModified: return lastModified(m_sandbox->confirm(m_path));
    case kParentFolder: return Variant::object(std::make_shared<FolderObject>(m_sandbox, m_path.parent_path()));
    case kDelete: deletePath(*m_sandbox, m_path, false); return Variant();
    case kCopy:
      copyFile(*m_sandbox, m_path, toText(args[0]), args.size() < 2 || args[1].isMissing() || toBool(args[1]));
      return Variant();
    case kMove: m_path = moveFile(*m_sandbox, m_path, toText(args[0])); return Variant();
    case kOpenAsTextStream: {
      int mode = !args.empty() && !args[0].isMissing() ? toLong(args[0]) : kForReading;
      fs::path now = m_sandbox->confirm(m_path);
      if (!fs::is_regular_file(now, ec)) raise(err::FileNotFound);
      return Variant::object(openTextStream(now, mode, false));
    }
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
