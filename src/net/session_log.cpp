/*
 * Logs text in two stages: OpenLog empties the file and writes a dated header, then WriteLog
 * appends to the same path. Start and ToggleLogging reach OpenLog only with the switch on and a
 * file name set. Show checks the switch, whereas WriteLog checks only m_writable, which a
 * successful OpenLog must have set first.
 */
#include "net/session_log.h"

#include <cstdio>
#include <memory>

#include "common/ini_file.h"
#include "common/text_codec.h"

namespace velko {

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The log is a text file of the Windows kind: every LF is written as CR LF,
// as the text-mode stream of the original program did.
bool writeText(std::FILE* f, std::string_view text) {
  std::size_t from = 0;
  // For "a\n\nb" the pieces are "a", an empty one and "b"; the empty piece writes 0 bytes and
  // still counts as success.
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', from)) {
    const std::string_view piece = text.substr(from, lf - from);
    if (std::fwrite(piece.data(), 1, piece.size(), f) != piece.size()) return false;
    if (std::fwrite("\r\n", 1, 2, f) != 2) return false;
    from = lf + 1;
  }
  const std::string_view rest = text.substr(from);
  return std::fwrite(rest.data(), 1, rest.size(), f) == rest.size();
}

}  // namespace

std::tm SessionLog::systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

SessionLog::SessionLog(IniFile& profile, std::filesystem::path programFolder, std::string fileName, bool canLogMsg,
                       LocalTime localTime)
    : m_profile(profile),
      m_folder(std::move(programFolder)),
      m_fileName(std::move(fileName)),
      m_canLogMsg(canLogMsg),
      m_localTime(localTime ? std::move(localTime) : LocalTime(systemLocalTime)) {}

std::filesystem::path SessionLog::configuredPath() const {
  // The setting is GBK text; file names on disk are UTF-8.
  return m_folder / std::filesystem::path(gbkToUtf8(m_fileName));
}

void SessionLog::Start() {
  if (m_canLogMsg && !m_fileName.empty()) OpenLog(configuredPath());
}

bool SessionLog::OpenLog(const std::filesystem::path& path) {
  m_path = path;
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  m_writable = true;
  m_opened = true;
  const std::tm t = m_localTime();
  char header[128];
  // tm_mon counts from 0, hence the + 1; numbers are not padded, so five past nine and seven
  // seconds reads 9:5:7.
  std::snprintf(header, sizeof header, "\t\tLog On %d%s%d%s,%d:%d:%d\n\n", t.tm_mon + 1, gbk(u8"月").c_str(),
                t.tm_mday, gbk(u8"日").c_str(), t.tm_hour, t.tm_min, t.tm_sec);
  writeText(f.get(), header);
  return true;
}

void SessionLog::WriteLog(const std::string& text) {
  if (!m_writable || m_path.empty() || m_writing) return;
  m_writing = true;
  File f(std::fopen(m_path.c_str(), "ab"));
  if (!f) {
    // Later writes return at once until OpenLog succeeds again.
    m_writable = false;
  } else {
    writeText(f.get(), text);
    writeText(f.get(), "\n");
  }
  m_writing = false;
}

void SessionLog::Show(const std::string& text) {
  if (m_canLogMsg) WriteLog(text);
}

bool SessionLog::ToggleLogging() {
  m_canLogMsg = !m_canLogMsg;
  // Once a log has been opened, switching back on appends to it; calling OpenLog again would erase
  // what it holds.
  if (m_canLogMsg && !m_opened) {
    if (!m_fileName.empty()) {
      OpenLog(configuredPath());
    } else {
      m_canLogMsg = false;
    }
  }
  // Saved last, so a switch-on refused for lack of a file name is stored as 0.
  m_profile.writeInt("Options", "bCanLogMsg", m_canLogMsg ? 1 : 0);
  return m_canLogMsg;
}

}  // namespace velko
