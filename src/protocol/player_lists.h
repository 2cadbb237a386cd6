#pragma once
// The player lists: the players online now (filled by the server's list
// "2"), the player's HOT list of friends (kept per game) and the history of
// those who sent an instant message (kept per character). Each list is an
// ordered array of record texts, "name=%s;icon=%05d;" for the online and HOT
// lists and "name=%s;id=%s;" for the history, in the order they were added.
// Names are compared exactly, byte for byte.
//
// The model also holds what the panel shows: the selected list, its entries
// and title, the entry last right-clicked; and it runs the double-click and
// the pop-up menu commands. The panel widget shows view() whenever
// viewChanged fires.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/signal.h"
#include "protocol/list_reader.h"
#include "protocol/online_player_lookup.h"
#include "protocol/player_list_updates.h"

namespace velko {

class ChatOpener;
class CommandSink;
struct SiteRecord;

enum class PlayerListKind { Online, Hot, History };

struct PlayerListEntry {
  std::string text;  // as shown: the name (name(id) in the history), "★" appended while online
  std::string name;  // the record's name
  std::string id;    // the history record's id; empty in the other lists
};

struct PlayerListView {
  PlayerListKind kind = PlayerListKind::Online;
  std::string title;  // "在线玩家(%d人)", "HOT列表(%d人)", "QQ历史(%d人)"
  // Ascending by text in GBK byte order, which puts the common characters in
  // their pinyin order as a Chinese player expects.
  std::vector<PlayerListEntry> entries;
};

enum class PlayerMenuCommand { AddToHot, RemoveFromHot, RemoveFromHistory, Chat, Profile };

struct PlayerMenuItem {
  PlayerMenuCommand command;
  std::string label;
};

struct PlayerMenu {
  std::string name;  // "who", "friend" or "QQ历史"
  std::vector<PlayerMenuItem> items;
};

class PlayerLists : public ListReader, public PlayerListUpdates, public OnlinePlayerLookup {
 public:
  // The site's title and user name are read when the lists are loaded and saved.
  PlayerLists(const SiteRecord& site, std::filesystem::path programFolder, CommandSink& commands,
              ChatOpener& chats);

  // List "2" of the server's list messages. A batch of adds is shown once,
  // after its last player.
  void addEntries(const std::vector<ListEntry>& entries) override;
  void removeEntry(const std::string& name) override;
  void clearEntries() override;

  // Appends "name=%s;icon=%05d;" unless that name is online already.
  void AddOnlinePlayer(const std::string& name, int number);
  // The first online record of that exact name; the view waits for the next refresh.
  void RemoveOnlinePlayer(const std::string& name);
  void ClearOnlinePlayers();
  // While the panel is shown, shows the selected list again.
  void RefreshPlayerList();
  // Index of the first online record of exactly that name, or -1.
  int FindOnlinePlayer(const std::string& name) const;
  bool isOnline(const std::string& name) const override;

  void AddHotPlayer(const std::string& name, int number) override;
  void AddHistoryEntry(const std::string& name, const std::string& id) override;

  const std::vector<std::string>& onlineRecords() const { return m_online; }
  const std::vector<std::string>& hotRecords() const { return m_hot; }
  const std::vector<std::string>& historyRecords() const { return m_history; }

  // The selector: "全体在线", "HOT列表", "QQ历史", "========"; the last row
  // stands for no list.
  static const std::vector<std::string>& selectorLabels();
  static std::optional<PlayerListKind> kindOfSelectorRow(int row);
  static int selectorRow(PlayerListKind kind);

  // Fills the view from the list, selects it and shows the panel.
  void ShowPlayerList(PlayerListKind kind);
  // The panel went out of sight: refreshes no longer bring it back.
  void panelHidden();
  bool panelShown() const { return m_shown; }
  PlayerListKind selectedList() const { return m_view.kind; }
  const PlayerListView& view() const { return m_view; }
  Signal<> viewChanged;

  // A double-click on the entry of that row of the view: a chat with the player.
  void activateEntry(std::size_t row);
  // A right-click on the entry of that row: remembers the entry and gives the
  // menu of the shown list; nothing for a row that is not there.
  std::optional<PlayerMenu> menuForEntry(std::size_t row);
  // One command of that menu on the remembered entry, which is forgotten afterwards.
  void runMenuCommand(PlayerMenuCommand command);

  // A chat window for writing to the player: "name=%s;ID=%s;icon=%s;string=;".
  void OpenChatTo(const std::string& name, const std::string& id, const std::string& icon);

  // Reads the HOT file, and the history file of the site's user (the history
  // is shown again in the next run, unless "下线清空QQ历史" removed it).
  void load();
  // Writes the HOT file; writes the history file, or deletes it when the
  // site says "clearqqhis"; nothing for the history without a user name.
  // False when a file could not be written (the list is then lost).
  bool save() const;
  std::filesystem::path hotFile() const;
  std::optional<std::filesystem::path> historyFile() const;

 private:
  struct Remembered {
    PlayerListKind kind;
    PlayerListEntry entry;
  };

  std::vector<PlayerListEntry> entriesOf(PlayerListKind kind) const;
  std::string titleOf(PlayerListKind kind, std::size_t count) const;
  int findHot(const std::string& name) const;
  int findHistory(const std::string& name, const std::string& id) const;
  void runOnRecord(PlayerListKind kind, PlayerMenuCommand command, const std::string& s);
  void runOnHistory(PlayerMenuCommand command, const PlayerListEntry& entry);

  const SiteRecord& m_site;
  std::filesystem::path m_programFolder;
  CommandSink& m_commands;
  ChatOpener& m_chats;

  std::vector<std::string> m_online;
  std::vector<std::string> m_onlineNames;  // the names of m_online, for the many look-ups of a big batch
  std::vector<std::string> m_hot;
  std::vector<std::string> m_history;

  PlayerListView m_view;
  bool m_shown = false;
  std::optional<Remembered> m_remembered;
};

}  // namespace velko
