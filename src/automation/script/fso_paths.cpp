/*
 * Takes GBK path text apart and joins it again. charStarts finds the character boundaries the
 * searches rest on; trimmed and lastPartStart then settle where the last part lies, and
 * pathFileName and pathParentName share them so that both cut at the same place. Base name and
 * extension are cut from what pathFileName gives. No state is kept between calls.
 */
#include "automation/script/fso_paths.h"

#include <cctype>
#include <vector>

#include "common/gbk.h"

namespace velko::script {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Where each character of a GBK text starts: a trail byte may be 0x5C ("\")
// and must not be taken for a separator.
std::vector<std::size_t> charStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  // Each step must be at least one byte for the loop to end; an empty text gives no starts.
  for (std::size_t i = 0; i < text.size(); i += gbktext::charLength(text, i)) starts.push_back(i);
  return starts;
}

bool separatorAt(std::string_view text, std::size_t start) {
  return gbktext::charLength(text, start) == 1 && isSeparator(text[start]);
}

// The path without the separators it ends with, unless they are all it has.
std::string_view trimmed(std::string_view path) {
  std::vector<std::size_t> starts = charStarts(path);
  std::size_t end = path.size();
  // "a\b\\" has starts 0 to 4: the walk back moves end from 5 to 4 to 3, which leaves "a\b".
  for (auto it = starts.rbegin(); it != starts.rend() && separatorAt(path, *it); ++it) end = *it;
  // end is 0 for an empty text or one of separators alone, which keeps a single one.
  return end == 0 ? path.substr(0, path.empty() ? 0 : 1) : path.substr(0, end);
}

// Where the last part begins: after the last separator (or a drive's ":").
std::size_t lastPartStart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i : charStarts(path))
    if (gbktext::charLength(path, i) == 1 && (isSeparator(path[i]) || path[i] == ':')) start = i + 1;
  return start;
}

std::size_t extensionDot(std::string_view name) {
  std::size_t dot = std::string_view::npos;
  for (std::size_t i : charStarts(name))
    if (name[i] == '.' && gbktext::charLength(name, i) == 1) dot = i;
  return dot;
}

}  // namespace

std::string pathFileName(std::string_view path) {
  std::string_view p = trimmed(path);
  if (p.size() == 1 && isSeparator(p[0])) return {};
  return std::string(p.substr(lastPartStart(p)));
}

std::string pathParentName(std::string_view path) {
  std::string_view p = trimmed(path);
  std::size_t start = lastPartStart(p);
  // "C:\" is trimmed to "C:", whose last part starts at its very end, so a drive's root has no
  // parent.
  if (start == 0 || start == p.size()) return {};
  std::string_view parent = p.substr(0, start);
  // "C:\a" gives "C:\" and "\a" gives "\"; "a\\b" gives "a".
  std::string_view kept = trimmed(parent);
  if (kept.size() == 1 && isSeparator(kept[0])) return std::string(kept);
  // substr stops at the end of parent, so "C:a" gives "C:" with no separator added.
  if (!kept.empty() && kept.back() == ':') return std::string(parent.substr(0, kept.size() + 1));
  return std::string(kept);
}

std::string pathBaseName(std::string_view path) {
  std::string name = pathFileName(path);
  std::size_t dot = extensionDot(name);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string pathExtensionName(std::string_view path) {
  std::string name = pathFileName(path);
  std::size_t dot = extensionDot(name);
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string pathDriveName(std::string_view path) {
  // isalpha follows the locale and may accept bytes from 0x80 up, hence the range test.
  if (path.size() >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80 &&
      std::isalpha(static_cast<unsigned char>(path[0])))
    return std::string(path.substr(0, 2));
  if (path.size() < 3 || !isSeparator(path[0]) || !isSeparator(path[1])) return {};
  // "\\host\share": up to the separator after the share's name.
  std::vector<std::size_t> starts = charStarts(path);
  int separators = 0;
  for (std::size_t i : starts) {
    if (!separatorAt(path, i)) continue;
    // In "\\host\share\x" the separators lie at 0, 1, 6 and 12; cutting at the fourth leaves
    // "\\host\share".
    if (++separators == 4) return std::string(path.substr(0, i));
  }
  return separators == 3 ? std::string(path) : std::string();
}

std::string buildPath(std::string_view path, std::string_view name) {
  std::string out(path);
  if (path.empty() || name.empty()) return out.append(name);
  std::vector<std::size_t> starts = charStarts(path);
  // After a ":" the name follows directly: "C:" and "a" give "C:a".
  bool pathEnds = separatorAt(path, starts.back()) || (path.back() == ':' && gbktext::charLength(path, starts.back()) == 1);
  if (!pathEnds && !isSeparator(name.front())) out += '\\';
  return out.append(name);
}

bool hasWildcard(std::string_view path) {
  for (std::size_t i : charStarts(path))
    if (path[i] == '*' || path[i] == '?') return true;
  return false;
}

bool endsWithSeparator(std::string_view path) {
  if (path.empty()) return false;
  return separatorAt(path, charStarts(path).back());
}

std::string withBackslashes(std::string_view path) {
  std::string out(path);
  // Going byte by byte is enough here: a GBK trail byte is 0x40 or more, never "/" (0x2F).
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

}  // namespace velko::script
