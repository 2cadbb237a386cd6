// The status panel's lists and the commands its gestures send.
#include "protocol/status_panel_model.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "protocol/item_id.h"
#include "protocol/status_panel_fakes.h"
#include "sites/site_record.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;

// Fills a StatusPanelModel through its two list readers, makes clicks, drags and heading clicks on
// it, and compares the rows, pictures, signals and frame log that result. One StatusPanelFrame
// plays five of the model's collaborators, so commands, input changes, menu calls and chats land
// in a single log whose order the tests check. The site record and the random number stay under
// the test's control after the model is built, so a test can change them between two gestures and
// see the next one behave differently. Tests with several gestures clear the log between groups.
std::vector<std::string> texts(const std::vector<StatusEntry>& entries) {
  std::vector<std::string> out;
  for (const StatusEntry& e : entries) out.push_back(e.text);
  return out;
}

class StatusPanelModelTest : public ::testing::Test {
 protected:
  // The frame, the site and the number must stay declared above the model: members are built in
  // this order, and the model's initialiser uses them.
  test::StatusPanelFrame frame;
  SiteRecord site;
  int nextRandom = 0;
  // The lambda reads nextRandom at each call, so a test chooses the next picture by assigning the
  // member before it adds an entry.
  StatusPanelModel model{frame, frame, site, frame, frame, frame, [this] { return nextRandom; }};

  // Entries arrive through the reader of the chosen list, as one batch per call. A list number
  // other than LocationListId falls to the inventory.
  void add(int list, std::vector<ListEntry> items) {
    ListReader& reader = list == LocationListId ? model.locationReader() : model.inventoryReader();
    reader.addEntries(items);
  }
};

// The id keeps its letter case here; the lower case seen in the commands further down is added
// after the extraction. Text without a bracket is its own id, and an opening bracket with nothing
// behind it gives an empty id.
TEST(ExtractItemIdTest, TakesTheTextInTheFirstBracketKind) {
  const std::pair<std::string, std::string> cases[] = {
      {gbk(u8"张三(zhang)"), "zhang"},
      {gbk(u8"长剑"), gbk(u8"长剑")},
      {gbk(u8"长剑(sword)<jian>"), "jian"},  // "<" before "(" whatever comes first
      {gbk(u8"铁甲[armor]"), "armor"},
      {"(", ""},
      {"", ""},
      // 0x81 0x5B is one character whose second byte is "[", not a bracket.
      {"\x81\x5b" "x", "\x81\x5b" "x"},
      // Cut short: the last character goes whole, never half of 剑.
      {gbk(u8"张三(长剑"), gbk(u8"长")},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(ExtractItemId(text), id) << text;
}

TEST_F(StatusPanelModelTest, PicturesFollowTheNumber) {
  // Of the location entries only "e", number 7, shows the random part: 10 % 4 = 2. In the
  // inventory "y", number 5, gets 10 % 7 = 3, while 961 gives picture 1 there and 5 in the
  // location.
  nextRandom = 10;  // 10 % 4 = 2, 10 % 7 = 3
  add(LocationListId, {{"a", 901}, {"b", 906}, {"c", 961}, {"d", 8}, {"e", 7}, {"f", 0}});
  add(InventoryListId, {{"x", 961}, {"y", 5}});
  std::vector<int> location, inventory;
  for (const StatusEntry& e : model.entries(LocationListId)) location.push_back(e.image);
  for (const StatusEntry& e : model.entries(InventoryListId)) inventory.push_back(e.image);
  EXPECT_EQ(location, (std::vector<int>{6, 5, 5, 3, 2, 0}));
  EXPECT_EQ(inventory, (std::vector<int>{3, 1}));  // newest first

  // Any random number keeps an odd location number on the first four faces.
  for (int r : {0, 3, 4, 7, 32767, -5}) {
    // The negative value is the hard one: in C++ -5 % 4 is -1 and -5 % 7 is -5, so a bare
    // remainder would fail the lower bounds below.
    nextRandom = r;
    model.AddLocationEntry("odd", 7);
    model.AddInventoryEntry("any", 3);
    // The entries pile up over the rounds. The one just added is at the back of the location but
    // at the front of the inventory, hence back() here and front() for the other list.
    EXPECT_GE(model.entries(LocationListId).back().image, 0);
    EXPECT_LE(model.entries(LocationListId).back().image, 3);
    EXPECT_GE(model.entries(InventoryListId).front().image, 0);
    EXPECT_LE(model.entries(InventoryListId).front().image, 6);
  }
}

TEST_F(StatusPanelModelTest, ABatchIsOneChangeAndInventoryAddsGoOnTop) {
  std::vector<int> changes;
  Connection watch = model.onListChanged().connect([&](int list) { changes.push_back(list); });
  add(InventoryListId, {{"first", 1}, {"second", 2}, {"third", 3}});
  add(InventoryListId, {{"fourth", 4}});
  add(LocationListId, {{"here", 2}, {"there", 2}});
  // A batch is put on top entry by entry, so its last entry ends highest: "third" stands above
  // "first", and the later "fourth" above both.
  EXPECT_EQ(texts(model.entries(InventoryListId)), (std::vector<std::string>{"fourth", "third", "second", "first"}));
  EXPECT_EQ(texts(model.entries(LocationListId)), (std::vector<std::string>{"here", "there"}));
  // Six entries came in three batches, and the signal fired three times, each time with the number
  // of the list: 1 for the inventory, 0 for the location.
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
}

TEST_F(StatusPanelModelTest, RemoveTakesTheFirstEqualIgnoringAsciiCaseAndClearEmpties) {
  // 0x81 0x41 and 0x81 0x61 differ only in a second byte that looks like "A"
  // and "a": a case fold that touched it would make them equal.
  add(LocationListId, {{"Sword(sword)", 2}, {"sword(SWORD)", 2}, {"\x81\x41", 2}});
  // Connected after the filling, so the batch that set up the rows is not counted.
  std::vector<int> changes;
  Connection watch = model.onListChanged().connect([&](int list) { changes.push_back(list); });
  // Both sword rows equal this text when case is ignored; the second must survive, which shows
  // that one call takes out one row.
  model.locationReader().removeEntry("SWORD(Sword)");
  EXPECT_EQ(texts(model.entries(LocationListId)), (std::vector<std::string>{"sword(SWORD)", "\x81\x41"}));
  model.locationReader().removeEntry("\x81\x61");
  model.locationReader().removeEntry("nobody");
  EXPECT_EQ(model.entries(LocationListId).size(), 2u);
  EXPECT_EQ(changes, (std::vector<int>{0}));  // a miss repaints nothing
  model.locationReader().clearEntries();
  EXPECT_TRUE(model.entries(LocationListId).empty());
  EXPECT_EQ(changes, (std::vector<int>{0, 0}));
}

TEST_F(StatusPanelModelTest, TheLocationHeadingIsTheLocationOnceKnown) {
  EXPECT_EQ(model.locationTitle(), gbk(u8"地点名称"));
  EXPECT_EQ(model.inventoryTitle(), gbk(u8"行囊物品"));
  int changes = 0;
  Connection watch = model.onTitleChanged().connect([&] { ++changes; });
  model.SetLocationTitle(gbk(u8"扬州城"));
  // Setting the same title again must stay silent, so the count below is 1 and not 2.
  model.SetLocationTitle(gbk(u8"扬州城"));
  EXPECT_EQ(model.locationTitle(), gbk(u8"扬州城"));
  EXPECT_EQ(changes, 1);
}

// The number in the command is one plus the equal things that were added after the clicked one:
// those above it in the inventory, those below it in the location. It is left out when it would be
// 1. Things are compared by id, so "Dog(dog)" and "dog" are the same. The figure after the comma
// is the list.
TEST_F(StatusPanelModelTest, RightClickCountsTheSameThingsAddedLater) {
  const std::string sword = gbk(u8"长剑");
  // Inventory, newest on top: rows 长剑 (newer), 长剑 (older), 布衣(cloth).
  add(InventoryListId, {{gbk(u8"布衣(Cloth)"), 2}, {sword, 2}, {sword, 2}});
  // Location, newest at the end: Dog(dog), 张三(zhang), dog.
  add(LocationListId, {{"Dog(dog)", 2}, {gbk(u8"张三(zhang)"), 2}, {"dog", 2}});
  struct Case {
    int list;
    int row;
    std::string sent;
  };
  const Case cases[] = {
      {InventoryListId, 1, "actionavailable " + sword + " 2,1"},  // the older one: one more above it
      {InventoryListId, 0, "actionavailable " + sword + ",1"},
      {InventoryListId, 2, "actionavailable cloth,1"},
      {LocationListId, 0, "actionavailable dog 2,0"},  // "dog" below it, case aside
      {LocationListId, 2, "actionavailable dog,0"},
      {LocationListId, 1, "actionavailable zhang,0"},
  };
  for (const Case& c : cases) {
    frame.log.clear();
    model.rightClick(c.list, c.row, {30, 40});
    EXPECT_EQ(frame.log, (Log{c.sent, "point:30,40"})) << c.list << " " << c.row;
  }
  frame.log.clear();
  // One row past the end and one before the start: neither may send a command or move the menu
  // point.
  model.rightClick(InventoryListId, 3, {1, 1});
  model.rightClick(LocationListId, -1, {1, 1});
  EXPECT_TRUE(frame.log.empty());
}

TEST_F(StatusPanelModelTest, RightClickOpensARecordedMenuAtOnceOnlyWithTheCacheOn) {
  add(LocationListId, {{"Dog(dog)", 2}});
  // The frame would show a recorded menu from the start, yet with the site's option still off it
  // is not even asked.
  frame.menuCached = true;
  model.rightClick(LocationListId, 0, {5, 6});
  site.cacheOption = 1;
  model.rightClick(LocationListId, 0, {5, 6});
  // With the option on but no menu shown, the model falls back to setting the point. The command
  // goes out in all three clicks, before anything else.
  frame.menuCached = false;
  model.rightClick(LocationListId, 0, {5, 6});
  EXPECT_EQ(frame.log, (Log{"actionavailable dog,0", "point:5,6",                    // cache off
                            "actionavailable dog,0", "cached:dog,0",                  // recorded
                            "actionavailable dog,0", "cached:dog,0", "point:5,6"}));  // not recorded
}

TEST_F(StatusPanelModelTest, DoubleClickChatsWithAnOnlinePlayerElseLooks) {
  const std::string zhang = gbk(u8"张三(Zhang)");
  add(LocationListId, {{zhang, 2}, {gbk(u8"李四"), 2}});
  // The lookup gets the whole text of the row, not the id, so the set holds the full names.
  frame.online = {zhang, gbk(u8"李四")};
  model.doubleClick(LocationListId, 0);
  model.doubleClick(LocationListId, 1);
  // The ID keeps its capital letter. A text without brackets becomes the ID, and the name is then
  // a fixed placeholder.
  EXPECT_EQ(frame.log, (Log{"chat:" + gbk(u8"name=张三;ID=Zhang;icon=0;string=;"),
                            "chat:" + gbk(u8"name=无名氏;ID=李四;icon=0;string=;")}));

  frame.log.clear();
  frame.online.clear();
  model.doubleClick(LocationListId, 0);
  model.doubleClick(InventoryListId, 0);  // no entry there
  EXPECT_EQ(frame.log, (Log{"look zhang", "append:zhang"}));

  // The first look of the run also asks who is online, and treats even an
  // online player as a thing that once.
  frame.log.clear();
  frame.online = {zhang};
  // The double-click both reads this flag and clears it, as the last check shows.
  site.firstWhoQuery = 1;
  model.doubleClick(LocationListId, 0);
  EXPECT_EQ(frame.log, (Log{gbk(u8"who 我爱Dravik"), "look zhang", "append:zhang"}));
  EXPECT_EQ(site.firstWhoQuery, 0);
}

TEST_F(StatusPanelModelTest, DropGivesDropsOrGetsThenHandsTheKeysBack) {
  add(LocationListId, {{gbk(u8"张三(Zhang)"), 2}, {"", 2}});
  add(InventoryListId, {{gbk(u8"长剑(Sword)"), 2}});
  struct Case {
    int source;
    DropTarget target;
    Log log;
  };
  // The receiver's id keeps its case, "Zhang", while the moved thing is sent in lower case. A drop
  // back on the source list sends nothing but still returns the focus.
  const Case cases[] = {
      {InventoryListId, {DropPlace::Entry, LocationListId, 0}, {"give sword to Zhang", "focus"}},
      {InventoryListId, {DropPlace::ListArea, LocationListId, -1}, {"drop sword", "focus"}},
      {InventoryListId, {DropPlace::Entry, LocationListId, 1}, {"drop sword", "focus"}},  // an empty entry
      {InventoryListId, {DropPlace::Outside, LocationListId, -1}, {"focus"}},
      {InventoryListId, {DropPlace::Entry, InventoryListId, 0}, {"focus"}},
      {LocationListId, {DropPlace::ListArea, InventoryListId, -1}, {"get zhang", "focus"}},
      {LocationListId, {DropPlace::Entry, InventoryListId, 0}, {"get zhang", "focus"}},
      {LocationListId, {DropPlace::Entry, LocationListId, 1}, {"focus"}},
      {LocationListId, {DropPlace::Outside, InventoryListId, -1}, {"focus"}},
  };
  for (const Case& c : cases) {
    frame.log.clear();
    // Commands only reach the log and the rows never change, so row 0 can be dragged again in each
    // case.
    ASSERT_TRUE(model.beginDrag(c.source, 0));
    model.drop(c.target);
    EXPECT_EQ(frame.log, c.log) << c.source << " " << static_cast<int>(c.target.place) << " " << c.target.row;
    EXPECT_FALSE(model.dragging());
  }
  frame.log.clear();
  // The inventory has one entry, so row 1 starts no drag, and the drop that follows does nothing
  // at all, not even return the focus.
  EXPECT_FALSE(model.beginDrag(InventoryListId, 1));
  model.drop({DropPlace::ListArea, LocationListId, -1});
  EXPECT_TRUE(frame.log.empty());
}

TEST_F(StatusPanelModelTest, HeadingsAskForTheInventoryAndTheRoom) {
  model.headingClicked(InventoryListId);
  model.headingClicked(LocationListId);
  // 2 is the number of neither list and must send nothing.
  model.headingClicked(2);
  EXPECT_EQ(frame.log, (Log{"i", "look"}));
}

}  // namespace
}  // namespace velko
