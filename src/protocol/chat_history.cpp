/*
 * Writes and reads one log per peer, with each message rendered as a single line so that reading
 * can split entries at line ends. Appending and reading both go through historyFile, which fixes
 * the owner on first use and then builds the path from owner, site title and peer id. Appending
 * folds line breaks into marks, and reading turns the marks back. The deletion at exit works on
 * the same folder but takes no owner itself.
 */
#include "protocol/chat_history.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "common/paths.h"
#include "common/text_codec.h"
#include "protocol/chat_text.h"
#include "sites/site_record.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

}  // namespace

std::string ChatDateText(const std::tm& t) {
  char text[40];
  // tm counts years from 1900 and months from 0, so 126, 2 and 7 print as 2026-3-7.
  std::snprintf(text, sizeof text, "%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return text;
}

std::string ChatTimeText(const std::tm& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::string FormatChatHistoryLine(const std::tm& t, std::string_view name, std::string_view text, bool sent) {
  std::string entry = "(" + ChatDateText(t) + " " + ChatTimeText(t) + ") \r\n";
  if (sent) {
    entry += gbk(u8"你对[");
    entry.append(name);
    entry += gbk(u8"]说:");
  } else {
    entry += "[";
    entry.append(name);
    entry += gbk(u8"]对你说:");
  }
  entry.append(text);
  entry += "\r\n";
  // The fold also covers the break after the time and the one after the text, so the CR LF added
  // last is the only line end ReadChatHistory meets.
  return FoldLineBreaks(entry) + "\r\n";
}

std::string ChatPathComponent(std::string_view text) { return safePathComponent(gbktext::replaceAll(text, ":", "_")); }

std::tm ChatHistory::systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

ChatHistory::ChatHistory(SiteRecord& site, fs::path programFolder, LocalTime localTime)
    : m_site(site), m_programFolder(std::move(programFolder)), m_localTime(std::move(localTime)) {}

bool ChatHistory::takeOwner() {
  // Once taken, the owner stays: a later change of the site's user does not move the history. An
  // empty user leaves the choice to the next call.
  if (m_owner.empty()) m_owner = m_site.user.str();
  return !m_owner.empty();
}

fs::path ChatHistory::folder() {
  // The default goes into the shared site record itself, not just into this path.
  if (m_site.title.empty()) m_site.title.set("default");
  // The owner's folder is the one the player lists and the profile use.
  return m_programFolder / "qqdat" / safePathComponent(m_owner) / safePathComponent(m_site.title.str());
}

std::optional<fs::path> ChatHistory::historyFile(std::string_view peerId) {
  if (!takeOwner()) return std::nullopt;
  return folder() / (ChatPathComponent(peerId) + ".his");
}

bool ChatHistory::AppendChatHistory(std::string_view peerId, std::string_view name, std::string_view text, bool sent) {
  const std::optional<fs::path> file = historyFile(peerId);
  if (!file) return false;
  CreateFolderPath(file->parent_path());
  const std::string line = FormatChatHistoryLine(m_localTime(), name, text, sent);
  // Opened for this one line and closed again: a failure loses this line only.
  std::FILE* out = std::fopen(file->c_str(), "ab");
  if (!out) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes the
  // buffer, so a write error may show only here.
  return std::fclose(out) == 0 && written;
}

std::string ChatHistory::ReadChatHistory(std::string_view peerId) {
  const std::optional<fs::path> file = historyFile(peerId);
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  if (!in) return {};
  std::string newestFirst;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each stored line ends in "$$", so entries put in front of each other still come out on
    // separate lines.
    newestFirst.insert(0, line);
  }
  return ChatMarksToLineBreaks(newestFirst);
}

int ChatHistory::DeleteHistoryAtExit() {
  if (!m_site.clearChatHistory || m_owner.empty()) return 0;
  const fs::path dir = folder();
  std::error_code ec;
  std::vector<fs::path> files;
  // The names are collected before anything is removed, because deleting during the walk could
  // disturb the iteration. A missing folder sets ec and yields no files.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".his" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  int removed = 0;
  for (const fs::path& file : files) removed += fs::remove(file, ec) ? 1 : 0;
  return removed;
}

}  // namespace velko
