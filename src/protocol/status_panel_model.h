#pragma once
// The status panel: two lists the server fills with its list messages, the
// people and things at the player's location (list 0, newest at the end) and
// the player's belongings (list 1, newest at the top), and the mouse gestures
// on them, which become game commands. Every command goes without echo.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/signal.h"
#include "protocol/list_reader.h"
#include "protocol/menu_presenter.h"

namespace velko {

class ChatOpener;
class CommandInputControl;
class CommandSink;
class OnlinePlayerLookup;
class StatusPanelMenus;
struct SiteRecord;

// The list numbers the server and the "actionavailable" command use.
enum StatusListId : int { LocationListId = 0, InventoryListId = 1 };

struct StatusEntry {
  std::string text;  // as the server sent it (GBK), usually a name and an id in brackets
  int image = 0;     // 0-6 in the list's picture strip
};

// Where a dragged entry was let go.
enum class DropPlace { Outside, ListArea, Entry };
struct DropTarget {
  DropPlace place = DropPlace::Outside;
  int list = LocationListId;  // for ListArea and Entry
  int row = -1;               // for Entry
};

class StatusPanelModel {
 public:
  // A pseudo-random number 0 ... RAND_MAX, for the pictures the number does not fix.
  using RandomSource = std::function<int()>;

  StatusPanelModel(CommandSink& sink, CommandInputControl& input, SiteRecord& site, StatusPanelMenus& menus,
                   const OnlinePlayerLookup& players, ChatOpener& chat, RandomSource random = {});
  ~StatusPanelModel();
  StatusPanelModel(const StatusPanelModel&) = delete;
  StatusPanelModel& operator=(const StatusPanelModel&) = delete;

  // The readers the dispatcher hands list digits "0" and "1" to.
  ListReader& locationReader();
  ListReader& inventoryReader();

  void AddLocationEntry(const std::string& name, int number);
  void AddInventoryEntry(const std::string& name, int number);
  // The first entry equal to name, ASCII case disregarded; false when none.
  bool removeEntry(int list, const std::string& name);
  void clearEntries(int list);

  // The location list's heading becomes the name of the player's location.
  void SetLocationTitle(const std::string& text);
  const std::string& locationTitle() const { return m_locationTitle; }
  const std::string& inventoryTitle() const;

  const std::vector<StatusEntry>& entries(int list) const;

  // Once per batch (one list message), with the list that changed.
  Signal<int>& onListChanged() { return m_listChanged; }
  Signal<>& onTitleChanged() { return m_titleChanged; }

  // The gestures; a row that is not an entry of the list does nothing.
  void doubleClick(int list, int row);
  void rightClick(int list, int row, ScreenPoint screen);
  // A press on a list's heading.
  void headingClicked(int list);
  // A drag starts on an entry; false (and no drag) when there is none there.
  bool beginDrag(int list, int row);
  bool dragging() const { return m_dragging; }
  // The left button went up during a drag: the command the target asks for,
  // then the keys go back to the command input. Without a drag, nothing.
  void drop(const DropTarget& target);

 private:
  class Reader;

  std::vector<StatusEntry>* listOf(int list);
  const StatusEntry* entryAt(int list, int row) const;
  void addEntry(int list, const std::string& name, int number);
  int randomBelow(int bound);
  void send(const std::string& command);

  CommandSink& m_sink;
  CommandInputControl& m_input;
  SiteRecord& m_site;
  StatusPanelMenus& m_menus;
  const OnlinePlayerLookup& m_players;
  ChatOpener& m_chat;
  RandomSource m_random;

  std::vector<StatusEntry> m_location;
  std::vector<StatusEntry> m_inventory;
  std::string m_locationTitle;
  Signal<int> m_listChanged;
  Signal<> m_titleChanged;

  bool m_dragging = false;
  int m_dragSource = LocationListId;
  std::string m_dragText;

  std::unique_ptr<Reader> m_locationReader;
  std::unique_ptr<Reader> m_inventoryReader;
};

}  // namespace velko
