/*
 * Keeps the rows of the location and inventory lists and the location title, and turns mouse
 * actions on a row into server commands. List messages come in through two Reader objects, change
 * the rows and then notify listeners with the list's id. The mouse handlers find a row by index,
 * take the item id out of its text and send a command built from it. New location rows go to the
 * end and new inventory rows to the front, an order the right-click numbering depends on.
 */
#include "protocol/status_panel_model.h"

#include <cstdio>
#include <cstdlib>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_sink.h"
#include "protocol/chat_opener.h"
#include "protocol/item_id.h"
#include "protocol/online_player_lookup.h"
#include "protocol/status_panel_menus.h"
#include "sites/site_record.h"

namespace velko {

// One of the two lists as the dispatcher sees it: a whole "lbadd" is one
// change, so the panel repaints once per message, not once per entry.
class StatusPanelModel::Reader : public ListReader {
 public:
  Reader(StatusPanelModel& model, int list) : m_model(model), m_list(list) {}

  void addEntries(const std::vector<ListEntry>& entries) override {
    if (entries.empty()) return;
    // The model's addEntry does not notify by itself, which leaves the single notification to the
    // line below.
    for (const ListEntry& e : entries) m_model.addEntry(m_list, e.name, e.number);
    m_model.m_listChanged.notify(m_list);
  }
  void removeEntry(const std::string& name) override { m_model.removeEntry(m_list, name); }
  void clearEntries() override { m_model.clearEntries(m_list); }

 private:
  StatusPanelModel& m_model;
  int m_list;
};

// An empty random source is replaced by std::rand. The readers receive the model while it is still
// being built, and their constructors merely store the reference.
StatusPanelModel::StatusPanelModel(CommandSink& sink, CommandInputControl& input, SiteRecord& site,
                                   StatusPanelMenus& menus, const OnlinePlayerLookup& players, ChatOpener& chat,
                                   RandomSource random)
    : m_sink(sink),
      m_input(input),
      m_site(site),
      m_menus(menus),
      m_players(players),
      m_chat(chat),
      m_random(random ? std::move(random) : RandomSource([] { return std::rand(); })),
      m_locationTitle(gbk(u8"地点名称")),
      m_locationReader(std::make_unique<Reader>(*this, LocationListId)),
      m_inventoryReader(std::make_unique<Reader>(*this, InventoryListId)) {}

StatusPanelModel::~StatusPanelModel() = default;

ListReader& StatusPanelModel::locationReader() { return *m_locationReader; }
ListReader& StatusPanelModel::inventoryReader() { return *m_inventoryReader; }

const std::string& StatusPanelModel::inventoryTitle() const { return gbk(u8"行囊物品"); }

// Gives nullptr for an unknown list id; callers test for it.
std::vector<StatusEntry>* StatusPanelModel::listOf(int list) {
  if (list == LocationListId) return &m_location;
  if (list == InventoryListId) return &m_inventory;
  return nullptr;
}

const std::vector<StatusEntry>& StatusPanelModel::entries(int list) const {
  // Static, so the reference returned for an unknown list id stays valid after the call.
  static const std::vector<StatusEntry> none;
  if (list == LocationListId) return m_location;
  if (list == InventoryListId) return m_inventory;
  return none;
}

// The pointer leads into the vector, so it must not be used after the list changes.
const StatusEntry* StatusPanelModel::entryAt(int list, int row) const {
  const std::vector<StatusEntry>& rows = entries(list);
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(row)];
}

int StatusPanelModel::randomBelow(int bound) {
  const int r = m_random() % bound;
  // The remainder takes the sign of the random number: -7 % 5 is -2, and adding 5 gives 3. The
  // result is thus between 0 and bound - 1.
  return r < 0 ? r + bound : r;
}

void StatusPanelModel::addEntry(int list, const std::string& name, int number) {
  if (list == LocationListId) {
    // 901 is a monster and 906, 961 animals; other even numbers pick one of
    // the five faces, odd ones one of the first four at random.
    int image = 0;
    // The special numbers must be tested first, since 906 is even and would otherwise get face 1.
    // An ordinary even number keeps its face: 902 % 5 gives 2 each time, while an odd one may
    // change when it is added again.
    if (number == 901)
      image = 6;
    else if (number == 906 || number == 961)
      image = 5;
    else if (number % 2 == 0)
      image = (number % 5 + 5) % 5;
    else
      image = randomBelow(4);
    m_location.push_back({name, image});
  } else if (list == InventoryListId) {
    const int image = number == 961 ? 1 : randomBelow(7);
    // Inserting at the front moves the other rows down by one, so a row index held from before now
    // means another entry.
    m_inventory.insert(m_inventory.begin(), {name, image});
  }
}

void StatusPanelModel::AddLocationEntry(const std::string& name, int number) {
  addEntry(LocationListId, name, number);
  m_listChanged.notify(LocationListId);
}

void StatusPanelModel::AddInventoryEntry(const std::string& name, int number) {
  addEntry(InventoryListId, name, number);
  m_listChanged.notify(InventoryListId);
}

// Removes the first match alone, ignoring case. Among equal names that is the oldest row in the
// location list but the newest in the inventory.
bool StatusPanelModel::removeEntry(int list, const std::string& name) {
  std::vector<StatusEntry>* rows = listOf(list);
  if (!rows) return false;
  for (auto it = rows->begin(); it != rows->end(); ++it) {
    if (gbktext::equalsNoCase(it->text, name)) {
      // The iterator is invalid after this, so the loop must end here.
      rows->erase(it);
      m_listChanged.notify(list);
      return true;
    }
  }
  return false;
}

void StatusPanelModel::clearEntries(int list) {
  std::vector<StatusEntry>* rows = listOf(list);
  // Clearing a list that is already empty causes no notification.
  if (!rows || rows->empty()) return;
  rows->clear();
  m_listChanged.notify(list);
}

void StatusPanelModel::SetLocationTitle(const std::string& text) {
  if (text == m_locationTitle) return;
  m_locationTitle = text;
  m_titleChanged.notify();
}

void StatusPanelModel::send(const std::string& command) { m_sink.SendCommand(command, false); }

void StatusPanelModel::doubleClick(int list, int row) {
  const StatusEntry* entry = entryAt(list, row);
  if (!entry) return;
  const std::string text = entry->text;  // the sends below may change the lists
  // While this flag is set, even a player who is online gets the "look" below; the chat can open
  // from the next double-click on.
  if (m_site.firstWhoQuery != 0) {
    // The first look at anyone also asks the server for its online list.
    send(gbk(u8"who 我爱Dravik"));
    m_site.firstWhoQuery = 0;
  } else if (m_players.isOnline(text)) {
    const std::size_t paren = gbktext::findChar(text, '(');
    // "Bob(bob)" gives the name "Bob"; a text without "(" gets a fixed name instead.
    const std::string name = paren == std::string::npos ? gbk(u8"无名氏") : text.substr(0, paren);
    m_chat.openChat("name=" + name + ";ID=" + ExtractItemId(text) + ";icon=0;string=;");
    return;
  }
  const std::string id = gbktext::toLowerAscii(ExtractItemId(text));
  send("look " + id);
  // The id also goes into the input line, ready for a command the player types.
  m_input.append(id);
}

void StatusPanelModel::rightClick(int list, int row, ScreenPoint screen) {
  const StatusEntry* entry = entryAt(list, row);
  if (!entry) return;
  const std::string id = gbktext::toLowerAscii(ExtractItemId(entry->text));
  // The server tells same-named things apart by how many of them came after
  // this one: below it in the location list, above it in the inventory.
  const std::vector<StatusEntry>& rows = entries(list);
  // Both ranges leave out the clicked row itself: row 1 of four checks rows 2 and 3 in the
  // location list, but row 0 in the inventory.
  std::size_t from = list == LocationListId ? static_cast<std::size_t>(row) + 1 : 0;
  std::size_t to = list == LocationListId ? rows.size() : static_cast<std::size_t>(row);
  int later = 0;
  for (std::size_t i = from; i < to; ++i)
    if (gbktext::toLowerAscii(ExtractItemId(rows[i].text)) == id) ++later;
  char suffix[32];
  // With three equal ids in the location list (0), a click on the first finds two later ones and
  // sends " 3,0" after the id; a click on the last sends ",0".
  if (later > 0)
    std::snprintf(suffix, sizeof suffix, " %d,%d", later + 1, list);
  else
    std::snprintf(suffix, sizeof suffix, ",%d", list);
  // The question goes out even when a recorded menu opens next. It also comes after the last use
  // of entry and rows, which a change to the lists could invalidate.
  send("actionavailable " + id + suffix);
  if (m_site.cacheOption != 0 && m_menus.showCachedMenu(id, list)) return;
  m_menus.setMenuPoint(screen);
}

void StatusPanelModel::headingClicked(int list) {
  if (list == InventoryListId)
    send("i");
  else if (list == LocationListId)
    send("look");
}

bool StatusPanelModel::beginDrag(int list, int row) {
  const StatusEntry* entry = entryAt(list, row);
  if (!entry) return false;
  m_dragging = true;
  m_dragSource = list;
  // The id is copied, so the drag survives changes to the list while it lasts.
  m_dragText = ExtractItemId(entry->text);
  return true;
}

void StatusPanelModel::drop(const DropTarget& target) {
  if (!m_dragging) return;
  // The drag ends before anything is sent, and a drop without a drag in progress does nothing.
  m_dragging = false;
  const std::string thing = gbktext::toLowerAscii(m_dragText);
  m_dragText.clear();
  // A row that no longer exists counts as the place itself, so the thing is dropped. A drop within
  // the same list sends nothing.
  if (m_dragSource == InventoryListId && target.list == LocationListId) {
    // Onto a person: give it to them; onto the rest of the place: drop it.
    const StatusEntry* onto = target.place == DropPlace::Entry ? entryAt(LocationListId, target.row) : nullptr;
    if (onto && !onto->text.empty())
      send("give " + thing + " to " + ExtractItemId(onto->text));
    else if (target.place != DropPlace::Outside)
      send("drop " + thing);
  } else if (m_dragSource == LocationListId && target.list == InventoryListId && target.place != DropPlace::Outside) {
    send("get " + thing);
  }
  // Reached whenever a drag ends, even when no command was sent.
  m_input.focusInput();
}

}  // namespace velko
