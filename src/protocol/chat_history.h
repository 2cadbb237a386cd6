#pragma once
// The history of instant messages, one file per peer:
//   qqdat/<owner>/<site title>/<peer id>.his   below the program folder,
// one line per message, oldest first, GBK. The owner is the user name under
// which the first history operation of the run found the site; a site
// without a title is given the title "default". The owner, the title and the
// peer id (which the server chooses) each become one safe path component, so
// no name can lead out of the folder.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velko {

struct SiteRecord;

// Date and time as the chat shows them: "2026-3-7" and "09:05:01".
std::string ChatDateText(const std::tm& t);
std::string ChatTimeText(const std::tm& t);

// One line of a history file, CR LF at its end and no line break before:
//   "(date time) $$[name]对你说:text$$"  (received)
//   "(date time) $$你对[name]说:text$$"  (sent)
// Every line break of the entry, those of the text included, is "$$".
std::string FormatChatHistoryLine(const std::tm& t, std::string_view name, std::string_view text, bool sent);

// A peer id as one file-name component: what safePathComponent makes of it,
// with a drive colon replaced as well.
std::string ChatPathComponent(std::string_view text);

class ChatHistory {
 public:
  using LocalTime = std::function<std::tm()>;
  static std::tm systemLocalTime();

  ChatHistory(SiteRecord& site, std::filesystem::path programFolder, LocalTime localTime = systemLocalTime);

  const std::string& historyOwner() const { return m_owner; }
  std::tm now() const { return m_localTime(); }

  // The history file of a peer; nullopt while there is no owner.
  std::optional<std::filesystem::path> historyFile(std::string_view peerId);

  // Appends one message; false when nothing was written (no owner, or the
  // file could not be opened or written). Only that line is lost.
  bool AppendChatHistory(std::string_view peerId, std::string_view name, std::string_view text, bool sent);
  // The peer's messages, newest first, each "$$" a CR LF; empty when there
  // is no file.
  std::string ReadChatHistory(std::string_view peerId);
  // At the end of the program: with "下线清空QQ历史" set and an owner, every
  // "*.his" of the owner's folder for the site's title is deleted. Returns
  // how many files went.
  int DeleteHistoryAtExit();

 private:
  bool takeOwner();
  std::filesystem::path folder();

  SiteRecord& m_site;
  std::filesystem::path m_programFolder;
  LocalTime m_localTime;
  std::string m_owner;
};

}  // namespace velko
