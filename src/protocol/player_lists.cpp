/*
 * Keeps the online, HOT and history players as record texts and builds from one of these lists the
 * sorted view that the panel shows. Server batches, chat windows and the files add records;
 * ShowPlayerList() turns the chosen list into m_view and then notifies viewChanged. A right-click
 * copies its entry into m_remembered and a menu command takes it from there, so menuForEntry() has
 * to run before runMenuCommand(). View rows are sorted while records stay in order of arrival, so
 * commands find a record again by its name (and id in the history), not by the row.
 */
#include "protocol/player_lists.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "protocol/chat_opener.h"
#include "protocol/item_id.h"
#include "protocol/player_list_files.h"
#include "protocol/profile_value.h"
#include "sites/site_record.h"

namespace velko {

namespace {

const std::string& onlineMark() { return gbk(u8"★"); }

std::string recordName(std::string_view record) { return GetProfileValue(record, "name"); }

// A value of a record is looked for after the record's name first, so that a
// name that happens to hold "id=" or "icon=" never answers for it; a record
// written in another order by hand still gives its value.
std::string valueAfterName(std::string_view record, std::string_view key) {
  const std::size_t name = gbktext::find(record, "name=");
  if (name != std::string_view::npos) {
    // In "name=id=7;id=42;" the name ends at the first ';', so the search for "id" sees just
    // "id=42;" and gives 42.
    const std::size_t end = gbktext::findChar(record, ';', name);
    if (end != std::string_view::npos) {
      std::string value = GetProfileValue(record.substr(end + 1), key);
      if (!value.empty()) return value;
    }
  }
  return GetProfileValue(record, key);
}

std::string playerRecord(const std::string& name, int number) {
  char digits[16];
  // Pads to at least five digits: 12 becomes "00012", while 123456 keeps its six.
  std::snprintf(digits, sizeof digits, "%05d", number);
  return "name=" + name + ";icon=" + digits + ";";
}

// The decimal value of an icon text, 0 when it holds no number.
int decimalValue(const std::string& text) {
  int value = 0;
  // from_chars stops at the first character that is no digit, so "00012" gives 12 and "12x" gives
  // 12 too. An empty text or a number too large for int sets the error and ends as 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

bool holdsBothParentheses(const std::string& text) {
  return gbktext::findChar(text, '(') != std::string::npos && gbktext::findChar(text, ')') != std::string::npos;
}

// The name of an entry "张三(zhang)" is the text before its first "(", empty without one.
std::string nameBeforeParenthesis(const std::string& text) {
  const std::size_t open = gbktext::findChar(text, '(');
  return open == std::string::npos ? std::string() : text.substr(0, open);
}

std::string withId(const std::string& name, const std::string& id) { return name + "(" + id + ")"; }

}  // namespace

PlayerLists::PlayerLists(const SiteRecord& site, std::filesystem::path programFolder, CommandSink& commands,
                         ChatOpener& chats)
    : m_site(site), m_programFolder(std::move(programFolder)), m_commands(commands), m_chats(chats) {}

void PlayerLists::addEntries(const std::vector<ListEntry>& entries) {
  for (const ListEntry& entry : entries) AddOnlinePlayer(entry.name, entry.number);
  RefreshPlayerList();
}

void PlayerLists::removeEntry(const std::string& name) { RemoveOnlinePlayer(name); }

void PlayerLists::clearEntries() { ClearOnlinePlayers(); }

void PlayerLists::AddOnlinePlayer(const std::string& name, int number) {
  // A name that is online already keeps its first record, so a repeated add with another number
  // does not change the icon.
  if (FindOnlinePlayer(name) >= 0) return;
  m_online.push_back(playerRecord(name, number));
  m_onlineNames.push_back(name);
}

void PlayerLists::RemoveOnlinePlayer(const std::string& name) {
  const int at = FindOnlinePlayer(name);
  if (at < 0) return;
  // One index serves both arrays, so the two erases belong together; with one of them missing,
  // later look-ups would read another player's icon.
  m_online.erase(m_online.begin() + at);
  m_onlineNames.erase(m_onlineNames.begin() + at);
}

void PlayerLists::ClearOnlinePlayers() {
  m_online.clear();
  m_onlineNames.clear();
}

void PlayerLists::RefreshPlayerList() {
  if (m_shown) ShowPlayerList(m_view.kind);
}

int PlayerLists::FindOnlinePlayer(const std::string& name) const {
  const auto at = std::find(m_onlineNames.begin(), m_onlineNames.end(), name);
  return at == m_onlineNames.end() ? -1 : static_cast<int>(at - m_onlineNames.begin());
}

bool PlayerLists::isOnline(const std::string& name) const { return FindOnlinePlayer(name) >= 0; }

void PlayerLists::AddHotPlayer(const std::string& name, int number) {
  if (findHot(name) < 0) m_hot.push_back(playerRecord(name, number));
}

void PlayerLists::AddHistoryEntry(const std::string& name, const std::string& id) {
  std::string record = "name=" + name + ";id=" + id + ";";
  // The whole record is compared, so the same id under a new name becomes a second entry.
  if (std::find(m_history.begin(), m_history.end(), record) == m_history.end()) m_history.push_back(std::move(record));
}

int PlayerLists::findHot(const std::string& name) const {
  for (std::size_t i = 0; i < m_hot.size(); ++i)
    if (recordName(m_hot[i]) == name) return static_cast<int>(i);
  return -1;
}

int PlayerLists::findHistory(const std::string& name, const std::string& id) const {
  for (std::size_t i = 0; i < m_history.size(); ++i)
    if (recordName(m_history[i]) == name && valueAfterName(m_history[i], "id") == id) return static_cast<int>(i);
  return -1;
}

const std::vector<std::string>& PlayerLists::selectorLabels() {
  static const std::vector<std::string> labels{gbk(u8"全体在线"), gbk(u8"HOT列表"), gbk(u8"QQ历史"), "========"};
  return labels;
}

std::optional<PlayerListKind> PlayerLists::kindOfSelectorRow(int row) {
  switch (row) {
    case 0: return PlayerListKind::Online;
    case 1: return PlayerListKind::Hot;
    case 2: return PlayerListKind::History;
    // Row 3, the "========" line, ends here, as does -1 for no selection.
    default: return std::nullopt;
  }
}

// Relies on the enumerators standing in the order of the selector's rows: History is 2, which
// kindOfSelectorRow() turns back into History. A new kind has to keep the two in step.
int PlayerLists::selectorRow(PlayerListKind kind) { return static_cast<int>(kind); }

std::vector<PlayerListEntry> PlayerLists::entriesOf(PlayerListKind kind) const {
  std::vector<PlayerListEntry> entries;
  switch (kind) {
    case PlayerListKind::Online:
      for (const std::string& name : m_onlineNames) entries.push_back({name, name, {}});
      break;
    case PlayerListKind::Hot:
      for (const std::string& record : m_hot) {
        std::string name = recordName(record);
        // The star goes into the shown text alone; the entry's name stays as recorded, because
        // findHot() has to match it later.
        std::string text = isOnline(name) ? name + onlineMark() : name;
        entries.push_back({std::move(text), std::move(name), {}});
      }
      break;
    case PlayerListKind::History:
      for (const std::string& record : m_history) {
        std::string name = recordName(record);
        std::string id = valueAfterName(record, "id");
        std::string text = withId(name, id);
        // The look-up needs the joined text, such as "张三(zhang)", since it is compared with whole
        // online names; the star may be added only afterwards.
        if (isOnline(text)) text += onlineMark();
        entries.push_back({std::move(text), std::move(name), std::move(id)});
      }
      break;
  }
  // Strings compare as unsigned bytes, so ASCII names come before Chinese ones. Entries with equal
  // text keep the order of their records.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PlayerListEntry& a, const PlayerListEntry& b) { return a.text < b.text; });
  return entries;
}

std::string PlayerLists::titleOf(PlayerListKind kind, std::size_t count) const {
  const char8_t* head = u8"在线玩家(";
  if (kind == PlayerListKind::Hot) head = u8"HOT列表(";
  if (kind == PlayerListKind::History) head = u8"QQ历史(";
  return gbk(head) + std::to_string(count) + gbk(u8"人)");
}

void PlayerLists::ShowPlayerList(PlayerListKind kind) {
  m_view.kind = kind;
  m_view.entries = entriesOf(kind);
  m_view.title = titleOf(kind, m_view.entries.size());
  // The view and this flag are complete before the notification, so a listener that reads view()
  // or panelShown() at once sees the new state.
  m_shown = true;
  viewChanged.notify();
}

void PlayerLists::panelHidden() { m_shown = false; }

void PlayerLists::activateEntry(std::size_t row) {
  if (row >= m_view.entries.size()) return;
  const PlayerListEntry& entry = m_view.entries[row];
  std::string icon;
  if (m_view.kind == PlayerListKind::History) {
    // The history record keeps its name and id apart; they are the chat's
    // addressee as they are, whatever brackets the name itself holds.
    if (!entry.id.empty()) OpenChatTo(entry.name, entry.id, icon);
    return;
  }
  if (m_view.kind == PlayerListKind::Hot) {
    const int at = findHot(entry.name);
    if (at >= 0) icon = valueAfterName(m_hot[static_cast<std::size_t>(at)], "icon");
  } else {
    const int at = FindOnlinePlayer(entry.name);
    // A removal does not refresh the view, so the row may show a player who has left the list. The
    // icon then stays empty and the chat can still open.
    if (at >= 0) icon = valueAfterName(m_online[static_cast<std::size_t>(at)], "icon");
  }
  const std::string id = ExtractItemId(entry.name);
  if (!id.empty()) OpenChatTo(nameBeforeParenthesis(entry.name), id, icon);
}

std::optional<PlayerMenu> PlayerLists::menuForEntry(std::size_t row) {
  if (row >= m_view.entries.size()) return std::nullopt;
  // Copies the entry instead of keeping the row, because a refresh while the menu is open can sort
  // the view anew and put another player on that row.
  m_remembered = Remembered{m_view.kind, m_view.entries[row]};
  const PlayerMenuItem chat{PlayerMenuCommand::Chat, gbk(u8"交谈...")};
  const PlayerMenuItem profile{PlayerMenuCommand::Profile, gbk(u8"详细资料")};
  const PlayerMenuItem addToHot{PlayerMenuCommand::AddToHot, gbk(u8"加入Hot列表")};
  switch (m_view.kind) {
    case PlayerListKind::Online:
      return PlayerMenu{"who", {addToHot, chat, profile}};
    case PlayerListKind::Hot:
      return PlayerMenu{"friend", {{PlayerMenuCommand::RemoveFromHot, gbk(u8"从Hot列表中删除")}, chat, profile}};
    case PlayerListKind::History:
      return PlayerMenu{gbk(u8"QQ历史"),
                        {{PlayerMenuCommand::RemoveFromHistory, gbk(u8"从QQ历史中删除")}, addToHot, chat, profile}};
  }
  return std::nullopt;
}

void PlayerLists::runMenuCommand(PlayerMenuCommand command) {
  if (!m_remembered) return;
  const Remembered remembered = std::move(*m_remembered);
  // Moving the value out leaves the optional engaged, so this reset is what forgets the entry. A
  // second command without a new right-click then does nothing.
  m_remembered.reset();
  if (remembered.kind == PlayerListKind::History) {
    runOnHistory(command, remembered.entry);
  } else {
    runOnRecord(remembered.kind, command, remembered.entry.name);
  }
}

void PlayerLists::runOnRecord(PlayerListKind kind, PlayerMenuCommand command, const std::string& s) {
  // Needs no record, so it comes before the checks below and works for a player who has left the
  // list since the right-click.
  if (command == PlayerMenuCommand::Profile) {
    m_commands.SendCommand("qqinfo " + ExtractItemId(s), false);
    return;
  }
  if (s.empty() || !holdsBothParentheses(s)) return;
  const int online = FindOnlinePlayer(s);
  const int hot = findHot(s);
  // Both indexes are looked up now, not at the right-click, since the lists may have changed in
  // between. A player no longer in a list gives an empty icon text.
  const std::string onlineIcon = online >= 0 ? valueAfterName(m_online[static_cast<std::size_t>(online)], "icon") : "";
  const std::string hotIcon = hot >= 0 ? valueAfterName(m_hot[static_cast<std::size_t>(hot)], "icon") : "";
  switch (command) {
    case PlayerMenuCommand::AddToHot:
      // The icon text "00012" becomes 12 here and is padded again in the new record; a player who
      // has gone offline since the right-click is added with 00000.
      if (kind == PlayerListKind::Online) AddHotPlayer(s, decimalValue(onlineIcon));
      break;
    case PlayerMenuCommand::RemoveFromHot:
      if (kind != PlayerListKind::Hot) break;
      if (hot >= 0) m_hot.erase(m_hot.begin() + hot);
      // Runs even when the record was gone already, so that the view drops the outdated row.
      ShowPlayerList(PlayerListKind::Hot);
      break;
    case PlayerMenuCommand::Chat:
      OpenChatTo(nameBeforeParenthesis(s), ExtractItemId(s), kind == PlayerListKind::Hot ? hotIcon : onlineIcon);
      break;
    case PlayerMenuCommand::RemoveFromHistory:
    case PlayerMenuCommand::Profile:
      break;
  }
}

void PlayerLists::runOnHistory(PlayerMenuCommand command, const PlayerListEntry& entry) {
  if (entry.text.empty()) return;
  const int at = findHistory(entry.name, entry.id);
  // Handled before the check for a missing record, because the list has to be shown again in that
  // case too. The other commands do nothing once the record is gone.
  if (command == PlayerMenuCommand::RemoveFromHistory) {
    if (at >= 0) m_history.erase(m_history.begin() + at);
    ShowPlayerList(PlayerListKind::History);
    return;
  }
  if (at < 0) return;
  switch (command) {
    case PlayerMenuCommand::AddToHot:
      // HOT names carry the id in parentheses, so "张三" and "zhang" are joined to "张三(zhang)"; this
      // is also the form that the online look-up compares. A history record has no icon, hence 0.
      AddHotPlayer(withId(entry.name, entry.id), 0);
      break;
    case PlayerMenuCommand::Chat:
      OpenChatTo(entry.name, entry.id, "");
      break;
    case PlayerMenuCommand::Profile:
      m_commands.SendCommand("qqinfo " + entry.id, false);
      break;
    case PlayerMenuCommand::RemoveFromHot:
    case PlayerMenuCommand::RemoveFromHistory:
      break;
  }
}

void PlayerLists::OpenChatTo(const std::string& name, const std::string& id, const std::string& icon) {
  m_chats.openChat("name=" + name + ";ID=" + id + ";icon=" + icon + ";string=;");
}

std::filesystem::path PlayerLists::hotFile() const { return hotListFile(m_programFolder, m_site.title.str()); }

std::optional<std::filesystem::path> PlayerLists::historyFile() const {
  if (m_site.user.empty()) return std::nullopt;
  return historyListFile(m_programFolder, m_site.user.str(), m_site.title.str());
}

void PlayerLists::load() {
  // Adds to what the lists hold already instead of replacing it. Of several HOT records with one
  // name the first stays, while history records count as duplicates just when the whole text is
  // equal.
  for (const std::string& record : readRecordFile(hotFile()))
    if (findHot(recordName(record)) < 0) m_hot.push_back(record);
  if (const auto file = historyFile()) {
    for (const std::string& record : readRecordFile(*file))
      if (std::find(m_history.begin(), m_history.end(), record) == m_history.end()) m_history.push_back(record);
  }
}

bool PlayerLists::save() const {
  bool written = writeRecordFile(hotFile(), m_hot);
  if (const auto file = historyFile()) {
    if (m_site.clearChatHistory != 0) {
      std::error_code ignored;
      // The overload with an error code does not throw. A file that is missing or can't be deleted
      // leaves the result as the HOT file set it.
      std::filesystem::remove(*file, ignored);
    } else {
      // The write stands left of the &&, so the history is written even when the HOT file failed;
      // the result is true if both succeeded.
      written = writeRecordFile(*file, m_history) && written;
    }
  }
  return written;
}

}  // namespace velko
