#include "automation/script/file_system_object.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/text_codec.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

constexpr int kForReading = 1, kForWriting = 2, kForAppending = 8;
// A script writes at most this much into one file.
constexpr std::uint64_t kMaxFileBytes = 64u << 20;

bool within(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin(), p = path.begin();
  for (; f != folder.end(); ++f, ++p)
    if (p == path.end() || *f != *p) return false;
  return true;
}

std::string readWhole(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) raise(err::FileNotFound);
  if (fs::file_size(path, ec) > kMaxStringBytes) raise(err::OutOfStringSpace);
  std::ifstream in(path, std::ios::binary);
  if (!in) raise(err::PermissionDenied);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool optionalBool(const std::vector<Variant>& args, std::size_t i, bool fallback) {
  return i < args.size() && !args[i].isMissing() ? toBool(args[i]) : fallback;
}

}  // namespace

FileSystemObject::FileSystemObject(fs::path folder) {
  std::error_code ec;
  if (!folder.empty()) m_folder = fs::canonical(folder, ec);
  if (ec) m_folder.clear();
}

int FileSystemObject::memberId(std::string_view lowerName) const {
  if (lowerName == "opentextfile") return kOpenTextFile;
  if (lowerName == "createtextfile") return kCreateTextFile;
  if (lowerName == "fileexists") return kFileExists;
  if (lowerName == "folderexists") return kFolderExists;
  return -1;
}

fs::path FileSystemObject::resolve(const std::string& scriptPath) const {
  if (m_folder.empty() || scriptPath.empty() || scriptPath.find('\0') != std::string::npos)
    raise(err::PermissionDenied, scriptPath);
  std::string name = gbkToUtf8(scriptPath);
  std::replace(name.begin(), name.end(), '\\', '/');
  fs::path given(name);
  // "C:/x" and "/x" name places outside; only paths below the folder count.
  if (given.is_absolute() || (name.size() > 1 && name[1] == ':')) raise(err::PermissionDenied, scriptPath);
  std::error_code ec;
  fs::path full = fs::weakly_canonical(m_folder / given, ec);
  if (ec || !within(m_folder, full) || full == m_folder) raise(err::PermissionDenied, scriptPath);
  // A link that points nowhere yet would be followed by the write.
  if (fs::is_symlink(fs::symlink_status(full, ec))) raise(err::PermissionDenied, scriptPath);
  return full;
}

Variant FileSystemObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  if (args.empty() || args[0].isMissing()) raise(err::WrongArgumentCount);
  fs::path path = resolve(toText(args[0]));
  std::error_code ec;
  switch (id) {
    case kFileExists: return Variant::boolean(fs::is_regular_file(path, ec));
    case kFolderExists: return Variant::boolean(fs::is_directory(path, ec));
    case kOpenTextFile: {
      int mode = args.size() > 1 && !args[1].isMissing() ? toLong(args[1]) : kForReading;
      bool create = optionalBool(args, 2, false);
      if (mode != kForReading && mode != kForWriting && mode != kForAppending) raise(err::InvalidCall);
      bool exists = fs::is_regular_file(path, ec);
      if (mode == kForReading) {
        if (!exists && !create) raise(err::FileNotFound);
        return Variant::object(std::make_shared<TextStreamObject>(exists ? readWhole(path) : std::string()));
      }
      if (!exists && !create) raise(err::FileNotFound);
      auto out = std::make_unique<AtomicFileWriter>(path);
      if (!out->open()) raise(err::PermissionDenied);
      // Appending: the new file starts as a copy of the old one.
      if (mode == kForAppending && exists && !out->write(readWhole(path))) raise(err::DiskFull);
      return Variant::object(std::make_shared<TextStreamObject>(std::move(out)));
    }
    case kCreateTextFile: {
      bool overwrite = optionalBool(args, 1, true);
      if (!overwrite && fs::exists(path, ec)) raise(err::FileAlreadyExists);
      auto out = std::make_unique<AtomicFileWriter>(path);
      if (!out->open()) raise(err::PathNotFound);
      return Variant::object(std::make_shared<TextStreamObject>(std::move(out)));
    }
    default: raise(err::NoSuchMember);
  }
}

TextStreamObject::TextStreamObject(std::string text) : m_reading(true), m_text(std::move(text)) {}
TextStreamObject::TextStreamObject(std::unique_ptr<AtomicFileWriter> out) : m_reading(false), m_out(std::move(out)) {}

// A stream the script never closed is closed as it goes, as VBScript does.
TextStreamObject::~TextStreamObject() {
  if (!m_reading && !m_closed && m_out) m_out->commit();
}

void TextStreamObject::finish() {
  m_closed = true;
  if (m_reading || !m_out || m_out->commit()) return;
  raise(m_out->errorNumber() == ENOSPC ? err::DiskFull : err::PermissionDenied);
}

int TextStreamObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"readline", kReadLine}, {"readall", kReadAll}, {"writeline", kWriteLine},   {"write", kWrite},
      {"atendofstream", kAtEndOfStream}, {"close", kClose}, {"skipline", kSkipLine},
      {"writeblanklines", kWriteBlankLines}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

void TextStreamObject::write(const std::string& text) {
  if (m_reading || m_closed) raise(err::BadFileMode);
  m_written += text.size();
  if (m_written > kMaxFileBytes) raise(err::DiskFull);
  if (!m_out->write(text)) raise(m_out->errorNumber() == ENOSPC ? err::DiskFull : err::PermissionDenied);
}

std::string TextStreamObject::readLine() {
  if (!m_reading || m_closed) raise(err::BadFileMode);
  if (m_pos >= m_text.size()) raise(err::InputPastEnd);
  std::size_t end = m_text.find_first_of("\r\n", m_pos);
  if (end == std::string::npos) end = m_text.size();
  std::string line = m_text.substr(m_pos, end - m_pos);
  m_pos = end;
  if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
  if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
  return line;
}

Variant TextStreamObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  switch (id) {
    case kReadLine: return Variant::string(readLine());
    case kSkipLine: readLine(); return Variant();
    case kReadAll: {
      if (!m_reading || m_closed) raise(err::BadFileMode);
      if (m_pos >= m_text.size()) raise(err::InputPastEnd);
      std::string rest = m_text.substr(m_pos);
      m_pos = m_text.size();
      return Variant::string(std::move(rest));
    }
    case kAtEndOfStream:
      if (!m_reading || m_closed) raise(err::BadFileMode);
      return Variant::boolean(m_pos >= m_text.size());
    case kWrite:
      if (args.size() != 1) raise(err::WrongArgumentCount);
      write(toText(args[0]));
      return Variant();
    case kWriteLine:
      write((args.empty() ? std::string() : toText(args[0])) + "\r\n");
      return Variant();
    case kWriteBlankLines: {
      if (args.size() != 1) raise(err::WrongArgumentCount);
      std::int32_t n = toLong(args[0]);
      for (std::int32_t i = 0; i < n; ++i) write("\r\n");
      return Variant();
    }
    case kClose:
      if (!m_closed) finish();
      return Variant();
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
