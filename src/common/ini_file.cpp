/*
 * Holds the file as a list of raw lines, tagged as section heading, key or neither, and scans that
 * list for each request. Reads and edits first go through refresh(), which parses again only when
 * the time or size on disk has changed. An edit then alters the list and calls save(), which
 * writes the whole list back and notes the new time and size, so that the object's own write does
 * not cause another parse. Values are not stored apart: valueOf() cuts them out of the raw line
 * when asked.
 */
#include "common/ini_file.h"

#include <charconv>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <system_error>

#include "common/file_replace.h"
#include "common/gbk.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

// Strips spaces and tabs only; the result points into the argument and must not outlive it.
std::string_view trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Built with append: GCC 12 at -O3 reports a false overlap for chained operator+.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p.data(), p.size());
  return out;
}

// Needs an '=' in the line, which isKey vouches for. The first '=' splits, so a = "b=c" gives b=c,
// and blanks inside the quotes are kept.
std::string valueOf(const std::string& raw) {
  std::size_t eq = raw.find('=');
  std::string_view v = trim(std::string_view(raw).substr(eq + 1));
  // The size test keeps a single quote character from counting as both ends.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

IniFile::IniFile(fs::path path) : m_path(std::move(path)) {}

void IniFile::refresh() const {
  std::error_code ec;
  auto stamp = fs::last_write_time(m_path, ec);
  if (ec) {
    // A file whose time cannot be read counts as empty, so reads fall back to defaults and a write
    // starts from no lines.
    m_lines.clear();
    m_loaded = true;
    m_size = 0;
    m_stamp = {};
    return;
  }
  auto size = fs::file_size(m_path, ec);
  if (m_loaded && stamp == m_stamp && size == m_size) return;
  m_lines.clear();
  std::ifstream in(m_path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string current;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    // save() adds CR LF to each line, so a CR kept here would be doubled on the next write.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line;
    line.raw = raw;
    std::string_view t = trim(raw);
    if (!t.empty() && t.front() == '[') {
      std::size_t close = t.find(']');
      line.isSection = true;
      // For [ab] the bracket is at 3, so 2 characters are taken from 1; without a closing bracket
      // the rest of the line is the name.
      line.section = std::string(trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
      current = line.section;
    } else if (!t.empty() && t.front() != ';' && t.find('=') != std::string_view::npos) {
      line.isKey = true;
      line.section = current;
      line.key = std::string(trim(t.substr(0, t.find('='))));
    }
    m_lines.push_back(std::move(line));
  }
  m_loaded = true;
  m_stamp = stamp;
  m_size = size;
}

std::ptrdiff_t IniFile::findSection(std::string_view section) const {
  for (std::size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].isSection && gbktext::equalsNoCase(m_lines[i].section, section)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// Goes by the section name stored with each key, so two headings of one name are searched as one,
// and the first of equal keys wins.
std::ptrdiff_t IniFile::findKey(std::string_view section, std::string_view key) const {
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const Line& l = m_lines[i];
    if (l.isKey && gbktext::equalsNoCase(l.section, section) && gbktext::equalsNoCase(l.key, key))
      return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
  refresh();
  std::ptrdiff_t i = findKey(section, key);
  if (i < 0) return std::nullopt;
  return valueOf(m_lines[static_cast<std::size_t>(i)].raw);
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view def,
                               std::size_t bufferSize) const {
  std::optional<std::string> v = find(section, key);
  std::string value = v ? *v : std::string(def);
  if (bufferSize > 0 && value.size() > bufferSize - 1) value = gbktext::truncate(value, bufferSize - 1);
  return value;
}

int IniFile::getInt(std::string_view section, std::string_view key, int def) const {
  std::optional<std::string> v = find(section, key);
  if (!v) return def;
  std::string_view s = trim(*v);
  long long value = 0;
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  bool neg = false;
  // from_chars does not accept a leading '+', so the sign is taken off first.
  if (begin != end && (*begin == '-' || *begin == '+')) { neg = *begin == '-'; ++begin; }
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ptr == begin) return 0;  // the profile API reads a non-number as 0
  if (ec == std::errc::result_out_of_range) return neg ? INT32_MIN : INT32_MAX;
  return static_cast<int>(neg ? -value : value);
}

bool IniFile::save() const {
  std::error_code ec;
  if (m_path.has_parent_path()) fs::create_directories(m_path.parent_path(), ec);
  std::string bytes;
  for (const Line& l : m_lines) {
    bytes += l.raw;
    bytes += "\r\n";
  }
  if (!ReplaceFileContents(m_path, bytes)) return false;
  m_stamp = fs::last_write_time(m_path, ec);
  m_size = fs::file_size(m_path, ec);
  return true;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  refresh();
  Line kl;
  kl.isKey = true;
  kl.section = std::string(section);
  kl.key = std::string(key);
  kl.raw = joined({key, "=", value});
  std::ptrdiff_t k = findKey(section, key);
  if (k >= 0) {
    m_lines[static_cast<std::size_t>(k)].raw = kl.raw;
    return save();
  }
  std::ptrdiff_t s = findSection(section);
  if (s < 0) {
    // Sets a blank line before the new heading unless the file is empty or already ends with one.
    if (!m_lines.empty() && !trim(m_lines.back().raw).empty()) m_lines.push_back(Line{});
    Line sl;
    sl.isSection = true;
    sl.section = std::string(section);
    sl.raw = joined({"[", section, "]"});
    m_lines.push_back(sl);
    m_lines.push_back(kl);
    return save();
  }
  // After the last key of the section (before trailing blank lines and the next section).
  std::size_t insertAt = static_cast<std::size_t>(s) + 1;
  // With [A], x=1, a blank line and [B], insertAt goes from 1 to 2 and the blank does not move it,
  // so the new key lands right under x=1.
  for (std::size_t i = insertAt; i < m_lines.size() && !m_lines[i].isSection; ++i)
    if (m_lines[i].isKey || !trim(m_lines[i].raw).empty()) insertAt = i + 1;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), kl);
  return save();
}

bool IniFile::writeInt(std::string_view section, std::string_view key, int value) {
  return writeString(section, key, std::to_string(value));
}

bool IniFile::removeKey(std::string_view section, std::string_view key) {
  refresh();
  std::ptrdiff_t k = findKey(section, key);
  // A key that is not there counts as removed, and the file is not written.
  if (k < 0) return true;
  m_lines.erase(m_lines.begin() + k);
  return save();
}

bool IniFile::removeSection(std::string_view section) {
  refresh();
  std::ptrdiff_t s = findSection(section);
  if (s < 0) return true;
  std::size_t end = static_cast<std::size_t>(s) + 1;
  while (end < m_lines.size() && !m_lines[end].isSection) ++end;
  // Takes the heading and all lines up to the next one, comments and blanks included.
  m_lines.erase(m_lines.begin() + s, m_lines.begin() + static_cast<std::ptrdiff_t>(end));
  return save();
}

std::vector<std::string> IniFile::sectionNames() const {
  refresh();
  std::vector<std::string> out;
  for (const Line& l : m_lines)
    if (l.isSection) out.push_back(l.section);
  return out;
}

std::vector<std::string> IniFile::keyNames(std::string_view section) const {
  refresh();
  std::vector<std::string> out;
  for (const Line& l : m_lines)
    if (l.isKey && gbktext::equalsNoCase(l.section, section)) out.push_back(l.key);
  return out;
}

IniValues IniFile::values() const {
  refresh();
  IniValues out;
  // Repeated keys are passed on too; add() keeps the first value, which matches findKey().
  for (const Line& l : m_lines)
    if (l.isKey) out.add(l.section, l.key, valueOf(l.raw));
  return out;
}

}  // namespace velko
