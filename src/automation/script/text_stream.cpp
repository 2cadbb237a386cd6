/*
 * Gives a script a stream over one file, either reading from text held whole in memory or writing
 * through an AtomicFileWriter. openTextStream checks the mode and the file and builds the stream
 * for one direction; invoke then runs the members whose ids memberId hands out. Text read passes
 * through take and text written through write, and both give it to count, which keeps Line and
 * Column in step. Closing commits a writer once, and after it reads and writes raise BadFileMode.
 */
#include "automation/script/text_stream.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "automation/script/fso_metadata.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

// A script writes at most this much into one file.
constexpr std::uint64_t kMaxFileBytes = 64u << 20;

}  // namespace

std::string readWholeFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) raise(err::FileNotFound);
  // On failure file_size returns the largest value of its type, so a size that cannot be read is
  // refused here as well.
  if (fs::file_size(path, ec) > kMaxStringBytes) raise(err::OutOfStringSpace);
  std::ifstream in(path, std::ios::binary);
  if (!in) raise(err::PermissionDenied);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::shared_ptr<TextStreamObject> openTextStream(const fs::path& path, int mode, bool create) {
  if (mode != kForReading && mode != kForWriting && mode != kForAppending) raise(err::InvalidCall);
  std::error_code ec;
  if (fs::is_directory(path, ec)) raise(err::PermissionDenied);
  bool exists = fs::is_regular_file(path, ec);
  if (!exists && !create) raise(err::FileNotFound);
  if (mode == kForReading) return std::make_shared<TextStreamObject>(exists ? readWholeFile(path) : std::string());
  // A read-only file is not written, even where the system would let us.
  if (exists && isReadOnly(path)) raise(err::PermissionDenied);
  auto out = std::make_unique<AtomicFileWriter>(path);
  // A file that exists proves its folder does too, so a failed open is then a matter of rights;
  // otherwise the path is blamed.
  if (!out->open()) raise(exists ? err::PermissionDenied : err::PathNotFound);
  // Appending: the new file starts as a copy of the old one.
  if (mode == kForAppending && exists && !out->write(readWholeFile(path))) raise(err::DiskFull);
  return std::make_shared<TextStreamObject>(std::move(out));
}

TextStreamObject::TextStreamObject(std::string text) : m_reading(true), m_text(std::move(text)) {}
TextStreamObject::TextStreamObject(std::unique_ptr<AtomicFileWriter> out) : m_reading(false), m_out(std::move(out)) {}

// A stream the script never closed is closed as it goes, as VBScript does.
TextStreamObject::~TextStreamObject() {
  // The result of the commit is dropped, because an exception leaving a destructor would end the
  // program. A script that wants to hear of a failure has to call Close.
  if (!m_reading && !m_closed && m_out) m_out->commit();
}

void TextStreamObject::finish() {
  // Set before the commit, so that after a failed one neither a second Close nor the destructor
  // commits again.
  m_closed = true;
  if (m_reading || !m_out || m_out->commit()) return;
  raise(m_out->errorNumber() == ENOSPC ? err::DiskFull : err::PermissionDenied);
}

int TextStreamObject::memberId(std::string_view lowerName) const {
  static const std::pair<const char*, int> kMembers[] = {
      {"readline", kReadLine}, {"readall", kReadAll}, {"writeline", kWriteLine},   {"write", kWrite},
      {"atendofstream", kAtEndOfStream}, {"close", kClose}, {"skipline", kSkipLine},
      {"writeblanklines", kWriteBlankLines}, {"read", kRead}, {"line", kLine}, {"column", kColumn},
      {"atendofline", kAtEndOfLine}, {"skip", kSkip}};
  for (const auto& [name, id] : kMembers)
    if (lowerName == name) return id;
  return -1;
}

// "\r\n", a lone "\n" and a lone "\r" each end a line.
void TextStreamObject::count(const std::string& text) {
  // Goes by whole GBK characters: a two-byte character adds one column, and its second byte is not
  // looked at by itself.
  for (std::size_t i = 0; i < text.size(); i += gbktext::charLength(text, i)) {
    char c = text[i];
    if (c == '\n') {
      // In "\r\n" the return has already moved Line from 1 to 2, so the newline adds nothing. The
      // flag outlives the call, so a pair split over two writes still counts as one line end.
      if (!m_afterReturn) ++m_line;
      m_column = 1;
    } else if (c == '\r') {
      ++m_line;
      m_column = 1;
    } else {
      ++m_column;
    }
    m_afterReturn = c == '\r';
  }
}

void TextStreamObject::write(const std::string& text) {
  if (m_reading || m_closed) raise(err::BadFileMode);
  // Added before the test, so once the limit is passed the total stays above it and later writes
  // raise too.
  m_written += text.size();
  if (m_written > kMaxFileBytes) raise(err::DiskFull);
  if (!m_out->write(text)) raise(m_out->errorNumber() == ENOSPC ? err::DiskFull : err::PermissionDenied);
  count(text);
}

void TextStreamObject::expectReading() const {
  if (!m_reading || m_closed) raise(err::BadFileMode);
}

std::string TextStreamObject::take(std::size_t to) {
  // The position moves forward only, so `to` must not lie before m_pos.
  std::string taken = m_text.substr(m_pos, to - m_pos);
  m_pos = to;
  count(taken);
  return taken;
}

std::string TextStreamObject::readLine() {
  expectReading();
  if (m_pos >= m_text.size()) raise(err::InputPastEnd);
  std::size_t end = m_text.find_first_of("\r\n", m_pos);
  if (end == std::string::npos) end = m_text.size();
  std::string line = take(end);
  std::size_t after = m_pos;
  if (after < m_text.size() && m_text[after] == '\r') ++after;
  if (after < m_text.size() && m_text[after] == '\n') ++after;
  take(after);
  return line;
}

std::string TextStreamObject::read(std::int64_t n) {
  expectReading();
  if (n < 0) raise(err::InvalidCall);
  // Asking for no characters is allowed at the end and gives an empty string.
  if (n > 0 && m_pos >= m_text.size()) raise(err::InputPastEnd);
  std::size_t end = m_pos;
  for (std::int64_t i = 0; i < n && end < m_text.size(); ++i) end += gbktext::charLength(m_text, end);
  return take(end);
}

Variant TextStreamObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  switch (id) {
    case kReadLine: return Variant::string(readLine());
    case kSkipLine: readLine(); return Variant();
    case kRead:
    case kSkip:
      if (args.size() != 1) raise(err::WrongArgumentCount);
      {
        std::string text = read(toLong(args[0]));
        return id == kRead ? Variant::string(std::move(text)) : Variant();
      }
    case kReadAll:
      expectReading();
      if (m_pos >= m_text.size()) raise(err::InputPastEnd);
      return Variant::string(take(m_text.size()));
    case kAtEndOfStream: expectReading(); return Variant::boolean(m_pos >= m_text.size());
    case kAtEndOfLine:
      expectReading();
      return Variant::boolean(m_pos >= m_text.size() || m_text[m_pos] == '\r' || m_text[m_pos] == '\n');
    case kLine: return Variant::longValue(m_line);
    case kColumn: return Variant::longValue(m_column);
    case kWrite:
      if (args.size() != 1) raise(err::WrongArgumentCount);
      write(toText(args[0]));
      return Variant();
    case kWriteLine:
      // The line end goes in the same write as the text, so the size limit is tested on both
      // together.
      write((args.empty() ? std::string() : toText(args[0])) + "\r\n");
      return Variant();
    case kWriteBlankLines: {
      if (args.size() != 1) raise(err::WrongArgumentCount);
      std::int32_t n = toLong(args[0]);
      for (std::int32_t i = 0; i < n; ++i) write("\r\n");
      return Variant();
    }
    case kClose:
      // Closing a closed stream does nothing.
      if (!m_closed) finish();
      return Variant();
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
