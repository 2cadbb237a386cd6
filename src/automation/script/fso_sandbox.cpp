/*
 * Turns a script's path text into a canonical path inside one folder, or raises PermissionDenied.
 * resolve converts the text and confirm takes a path already held; both pass through checked,
 * which answers with an empty path for a refusal. expand resolves the parent folder, lists it and
 * keeps the names wildcardMatch accepts. The one state is m_folder, set in the constructor.
 */
#include "automation/script/fso_sandbox.h"

#include <algorithm>
#include <system_error>

#include "automation/script/fso_paths.h"
#include "automation/script/script_error.h"
#include "common/atomic_file_writer.h"
#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::script {

namespace fs = std::filesystem;

namespace {

// Compared part by part, since as plain text "/app" would also be a prefix of "/app2/x". A path
// equal to the folder counts as within.
bool within(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin(), p = path.begin();
  for (; f != folder.end(); ++f, ++p)
    if (p == path.end() || *f != *p) return false;
  return true;
}

// One pass with a return to the last "*" (a recursive match is exponential in
// the number of stars); "?" takes one character, a GBK pair as well.
bool matchFrom(const std::string& p, std::size_t i, const std::string& n, std::size_t j) {
  // star is the pattern position after the last "*", mark the place in the name where that star's
  // run ends. For "*ab" on "aab", "b" fails against the second "a", so mark goes to 1 and "ab" is
  // tried again from there.
  std::size_t star = std::string::npos, mark = 0;
  while (j < n.size()) {
    if (i < p.size() && p[i] == '*') {
      star = ++i;
      mark = j;
      continue;
    }
    if (i < p.size()) {
      std::size_t pl = gbktext::charLength(p, i), nl = gbktext::charLength(n, j);
      if ((pl == 1 && p[i] == '?') ||
          (pl == nl && gbktext::equalsNoCase(std::string_view(p).substr(i, pl), std::string_view(n).substr(j, nl)))) {
        i += pl;
        j += nl;
        continue;
      }
    }
    if (star == std::string::npos) return false;
    i = star;
    // A whole character is added, so j never lands on a trail byte.
    mark += gbktext::charLength(n, mark);
    j = mark;
  }
  while (i < p.size() && p[i] == '*') ++i;
  return i == p.size();
}

}  // namespace

// "<file>.<pid>.tmp" is what earlier versions of the writer left.
bool isWriterTemporary(const fs::path& candidate) {
  std::string name = candidate.filename().string();
  if (!name.ends_with(kTemporarySuffix)) return false;
  std::string base = name.substr(0, name.size() - kTemporarySuffix.size());
  // "a.txt.12.3.tmp" needs two cuts to reach "a.txt"; the older form with one number needs one.
  for (int parts = 0; parts < 2; ++parts) {
    std::size_t dot = base.rfind('.');
    if (dot == std::string::npos) return false;
    base.resize(dot);
    if (!base.empty() && IsTemporaryOf(candidate.parent_path() / base, candidate)) return true;
  }
  return false;
}

// A last ".*" also takes a name without an extension: "*.*" is every file.
bool wildcardMatch(const std::string& pattern, const std::string& name) {
  // "*.*" fails on "readme" here for want of a dot; the second try matches it with "*" alone.
  if (matchFrom(pattern, 0, name, 0)) return true;
  return pattern.ends_with(".*") && name.find('.') == std::string::npos &&
         matchFrom(pattern.substr(0, pattern.size() - 2), 0, name, 0);
}

FsoSandbox::FsoSandbox(const fs::path& folder) {
  std::error_code ec;
  // Made canonical once because within compares parts literally: a folder reached through a link
  // would not match the resolved paths.
  if (!folder.empty()) m_folder = fs::canonical(folder, ec);
  if (ec) m_folder.clear();
}

bool FsoSandbox::contains(const fs::path& canonicalPath) const {
  return !m_folder.empty() && within(m_folder, canonicalPath);
}

fs::path FsoSandbox::resolve(const std::string& scriptPath, bool folderItself) const {
  if (m_folder.empty() || scriptPath.empty() || scriptPath.find('\0') != std::string::npos)
    raise(err::PermissionDenied, scriptPath);
  // Converted before the replace: a GBK trail byte may be 0x5C and would be torn, while UTF-8 uses
  // no ASCII byte inside a longer character.
  std::string name = gbkToUtf8(scriptPath);
  std::replace(name.begin(), name.end(), '\\', '/');
  // "C:/x" names a place outside; an absolute path counts when it lies in the folder.
  if (name.size() > 1 && name[1] == ':') raise(err::PermissionDenied, scriptPath);
  fs::path given(name);
  fs::path full = checked(given.is_absolute() ? given : m_folder / given, folderItself);
  if (full.empty()) raise(err::PermissionDenied, scriptPath);
  return full;
}

fs::path FsoSandbox::confirm(const fs::path& path, bool folderItself) const {
  fs::path full = checked(path, folderItself);
  if (full.empty()) raise(err::PermissionDenied);
  return full;
}

fs::path FsoSandbox::checked(const fs::path& path, bool folderItself) const {
  if (m_folder.empty()) return {};
  std::error_code ec;
  // weakly_canonical also takes a path whose end does not exist yet, so the target of a copy or a
  // new folder can be checked before it is made.
  fs::path full = fs::weakly_canonical(path, ec);
  if (ec || !within(m_folder, full) || (full == m_folder && !folderItself)) return {};
  // A link that points nowhere yet would be followed by the write.
  if (fs::is_symlink(fs::symlink_status(full, ec))) return {};
  return full;
}

std::string FsoSandbox::scriptPath(const fs::path& path) const { return withBackslashes(utf8ToGbk(path.string())); }

std::vector<fs::path> FsoSandbox::list(const fs::path& dir, bool folders) const {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    fs::path real = fs::canonical(it->path(), ec);
    // An entry that cannot be resolved, such as a link to nothing, is passed over and the listing
    // goes on.
    if (ec) {
      ec.clear();
      continue;
    }
    if (!contains(real) || real == m_folder) continue;
    bool isFolder = fs::is_directory(real, ec);
    if (isFolder != folders || (!isFolder && !fs::is_regular_file(real, ec))) continue;
    if (!isFolder && isWriterTemporary(it->path())) continue;
    out.push_back(real);
  }
  // directory_iterator promises no order of its own.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> FsoSandbox::expand(const std::string& path, bool folders) const {
  std::string name = pathFileName(path);
  std::error_code ec;
  if (!hasWildcard(name)) {
    fs::path one = resolve(path);
    bool kind = folders ? fs::is_directory(one, ec) : fs::is_regular_file(one, ec);
    return kind ? std::vector<fs::path>{one} : std::vector<fs::path>{};
  }
  std::string parent = pathParentName(path);
  // "*.txt" has no parent and resolve refuses an empty text, so "." stands for the program folder,
  // which folderItself then lets through.
  fs::path dir = resolve(parent.empty() ? std::string(".") : parent, true);
  std::vector<fs::path> out;
  for (const fs::path& p : list(dir, folders))
    if (wildcardMatch(name, utf8ToGbk(p.filename().string()))) out.push_back(p);
  return out;
}

}  // namespace velko::script
