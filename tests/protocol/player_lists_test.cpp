// The player lists: the online list the server fills, the HOT and history
// lists, their views with the online mark, the double-click and the menus.
#include "protocol/player_lists.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "protocol/status_panel_fakes.h"
#include "sites/site_record.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;
using Texts = std::vector<std::string>;

// The lists hold and compare GBK bytes, so expected texts are converted before they are compared.
std::string u(const char8_t* text) { return gbk(text); }

class PlayerListsTest : public ::testing::Test {
 protected:
  // The texts come in the order of the view, so comparing them checks the sorting as well.
  Texts shown() const {
    Texts out;
    for (const PlayerListEntry& entry : lists.view().entries) out.push_back(entry.text);
    return out;
  }
  // The row of the shown entry with that text.
  std::size_t row(const std::string& text) const {
    // The row is looked up by text each time because sorting and refreshing move entries. A
    // missing text fails the test and gives the entry count, which is no valid row.
    const auto& entries = lists.view().entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].text == text) return i;
    ADD_FAILURE() << "no entry " << text;
    return entries.size();
  }
  void runMenu(const std::string& entryText, PlayerMenuCommand command) {
    // Asking for the menu is what makes the lists remember the entry; runMenuCommand() takes no
    // row and acts on the remembered one, so this order matters.
    ASSERT_TRUE(lists.menuForEntry(row(entryText)).has_value());
    lists.runMenuCommand(command);
  }

  test::StatusPanelFrame frame;
  SiteRecord site;
  // The folder does not matter, since no test here loads or saves. The frame is passed twice
  // because it fills two roles, and it stands above the lists because they take it when they are
  // built.
  PlayerLists lists{site, "/nonexistent", frame, frame};
};

TEST_F(PlayerListsTest, TheServerFillsTheOnlineListOncePerNameAndExactly) {
  const std::string zhang = u(u8"张三(zhang)");
  lists.addEntries({{zhang, 901}, {"Li(li)", 7}});
  // The icon 5 is lost: the name is already there, so the record with 901 stays.
  lists.addEntries({{zhang, 5}});  // twice added keeps the first record
  EXPECT_EQ(lists.onlineRecords(), (Texts{"name=" + zhang + ";icon=00901;", "name=Li(li);icon=00007;"}));
  EXPECT_EQ(lists.FindOnlinePlayer("Li(li)"), 1);
  EXPECT_TRUE(lists.isOnline(zhang));
  EXPECT_FALSE(lists.isOnline("li(li)"));  // byte for byte, unlike the status panel's lists
  EXPECT_FALSE(lists.isOnline(u(u8"张三")));

  // Removal compares bytes too, so the different case removes nothing.
  lists.removeEntry("LI(li)");
  EXPECT_EQ(lists.onlineRecords().size(), 2u);
  lists.removeEntry("Li(li)");
  EXPECT_EQ(lists.FindOnlinePlayer("Li(li)"), -1);
  lists.clearEntries();
  EXPECT_TRUE(lists.onlineRecords().empty());
}

TEST_F(PlayerListsTest, ABatchRefreshesTheViewOnlyWhileThePanelIsShownAndOnce) {
  int changes = 0;
  Connection watch = lists.viewChanged.connect([&] { ++changes; });
  lists.addEntries({{"a(a)", 1}});
  EXPECT_EQ(changes, 0);  // hidden: nothing to show
  EXPECT_FALSE(lists.panelShown());

  lists.ShowPlayerList(PlayerListKind::Online);
  EXPECT_TRUE(lists.panelShown());
  lists.addEntries({{"c(c)", 1}, {"b(b)", 2}, {"b(b)", 2}});
  // Showing the list counts once and the batch of three once. A refresh per entry would give 4.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(shown(), (Texts{"a(a)", "b(b)", "c(c)"}));
  EXPECT_EQ(lists.view().title, u(u8"在线玩家(3人)"));

  // Removal and clearing wait for the next refresh.
  lists.removeEntry("a(a)");
  lists.clearEntries();
  EXPECT_EQ(shown().size(), 3u);
  lists.panelHidden();
  // With the panel hidden even a direct refresh does nothing, so the count stays at 2.
  lists.RefreshPlayerList();
  EXPECT_EQ(changes, 2);
}

TEST_F(PlayerListsTest, TheOnlineMarkFollowsTheOnlineListInTheHotAndHistoryViews) {
  const std::string zhang = u(u8"张三(zhang)");
  const std::string star = u(u8"★");
  lists.AddHotPlayer(zhang, 901);
  // The second icon is ignored, and the record keeps 901.
  lists.AddHotPlayer(zhang, 3);  // a HOT name once
  lists.AddHotPlayer("Li(li)", 0);
  lists.AddHistoryEntry(u(u8"张三"), "zhang");
  lists.AddHistoryEntry(u(u8"张三"), "zhang");  // the identical record once
  // The same name with another id is another player, so this makes a second record.
  lists.AddHistoryEntry(u(u8"张三"), "zhang2");
  EXPECT_EQ(lists.hotRecords(), (Texts{"name=" + zhang + ";icon=00901;", "name=Li(li);icon=00000;"}));
  EXPECT_EQ(lists.historyRecords().size(), 2u);

  lists.AddOnlinePlayer(zhang, 901);
  lists.ShowPlayerList(PlayerListKind::Hot);
  EXPECT_EQ(shown(), (Texts{"Li(li)", zhang + star}));  // ascending by bytes: ASCII before Chinese
  EXPECT_EQ(lists.view().title, u(u8"HOT列表(2人)"));
  lists.ShowPlayerList(PlayerListKind::History);
  // A history entry is shown as name(id), and that text is what is looked up in the online list.
  // The bytes of the two entries first differ at ")" against "2", and ")" is the smaller, so zhang
  // stands first.
  EXPECT_EQ(shown(), (Texts{zhang + star, u(u8"张三(zhang2)")}));
  EXPECT_EQ(lists.view().title, u(u8"QQ历史(2人)"));

  lists.RemoveOnlinePlayer(zhang);
  // Showing the list again rebuilds its entries, which is what takes the mark away.
  lists.ShowPlayerList(PlayerListKind::Hot);
  EXPECT_EQ(shown(), (Texts{"Li(li)", zhang}));
}

TEST_F(PlayerListsTest, TheSelectorNamesTheThreeListsAndARowOfNone) {
  EXPECT_EQ(PlayerLists::selectorLabels(), (Texts{u(u8"全体在线"), u(u8"HOT列表"), u(u8"QQ历史"), "========"}));
  EXPECT_EQ(PlayerLists::kindOfSelectorRow(2), PlayerListKind::History);
  // The last row is only a divider, so it stands for no list.
  EXPECT_EQ(PlayerLists::kindOfSelectorRow(3), std::nullopt);
  EXPECT_EQ(PlayerLists::selectorRow(PlayerListKind::Hot), 1);
}

TEST_F(PlayerListsTest, ADoubleClickOpensAChatWithTheEntrysNameIdAndIcon) {
  const std::string zhang = u(u8"张三(zhang)");
  lists.AddOnlinePlayer(zhang, 901);
  lists.AddOnlinePlayer("nobracket", 2);
  // The icon differs from the online one, so the log shows which list a chat took it from.
  lists.AddHotPlayer(zhang, 77);
  lists.AddHistoryEntry(u(u8"李(四)"), "li");  // a name with brackets of its own

  lists.ShowPlayerList(PlayerListKind::Online);
  lists.activateEntry(row(zhang));
  lists.activateEntry(row("nobracket"));  // no "(": no name, the whole text as the id
  lists.activateEntry(99);                // not an entry
  lists.ShowPlayerList(PlayerListKind::Hot);
  lists.activateEntry(row(zhang + u(u8"★")));
  lists.ShowPlayerList(PlayerListKind::History);
  lists.activateEntry(0);
  // Online and HOT entries are split at the bracket: the name stands before it, the id inside. A
  // history record has separate name and id fields, so the brackets in its name do no harm; it has
  // no icon, and that field stays empty.
  EXPECT_EQ(frame.log, (Log{"chat:name=" + u(u8"张三") + ";ID=zhang;icon=00901;string=;",
                            "chat:name=;ID=nobracket;icon=00002;string=;",
                            "chat:name=" + u(u8"张三") + ";ID=zhang;icon=00077;string=;",
                            "chat:name=" + u(u8"李(四)") + ";ID=li;icon=;string=;"}));
}

TEST_F(PlayerListsTest, TheMenusOfTheThreeLists) {
  lists.AddOnlinePlayer("a(a)", 1);
  lists.AddHotPlayer("a(a)", 1);
  lists.AddHistoryEntry("a", "a");
  auto labels = [&](PlayerListKind kind) {
    // Each list holds one entry, so row 0 is that entry whichever list is shown.
    lists.ShowPlayerList(kind);
    const auto menu = lists.menuForEntry(0);
    Texts out{menu ? menu->name : "none"};
    if (menu)
      for (const PlayerMenuItem& item : menu->items) out.push_back(item.label);
    return out;
  };
  EXPECT_EQ(labels(PlayerListKind::Online), (Texts{"who", u(u8"加入Hot列表"), u(u8"交谈..."), u(u8"详细资料")}));
  EXPECT_EQ(labels(PlayerListKind::Hot), (Texts{"friend", u(u8"从Hot列表中删除"), u(u8"交谈..."), u(u8"详细资料")}));
  EXPECT_EQ(labels(PlayerListKind::History),
            (Texts{u(u8"QQ历史"), u(u8"从QQ历史中删除"), u(u8"加入Hot列表"), u(u8"交谈..."), u(u8"详细资料")}));
  // The history list is still shown from the last call, and row 1 is just past its only entry.
  EXPECT_FALSE(lists.menuForEntry(1).has_value());
}

TEST_F(PlayerListsTest, OnlineAndHotCommandsActOnTheRememberedEntry) {
  const std::string zhang = u(u8"张三(zhang)");
  const std::string star = u(u8"★");
  lists.AddOnlinePlayer(zhang, 901);
  lists.AddOnlinePlayer("solo", 4);
  // HOT has icon 12 and the online list 901 for the same player, so each chat below shows which
  // record it used.
  lists.AddHotPlayer(zhang, 12);
  lists.ShowPlayerList(PlayerListKind::Hot);

  runMenu(zhang + star, PlayerMenuCommand::Profile);  // the mark is not part of the id
  runMenu(zhang + star, PlayerMenuCommand::Chat);     // the HOT record's icon
  // No menu was asked for since the last command, so there is no entry to act on and the log stays
  // at two lines.
  lists.runMenuCommand(PlayerMenuCommand::Chat);      // forgotten after the command: nothing
  EXPECT_EQ(frame.log, (Log{"qqinfo zhang", "chat:name=" + u(u8"张三") + ";ID=zhang;icon=00012;string=;"}));
  frame.log.clear();

  lists.ShowPlayerList(PlayerListKind::Online);
  runMenu("solo", PlayerMenuCommand::AddToHot);  // without "(" and ")": nothing
  // A chat from the menu needs the brackets too, unlike a double-click, which opens one with an
  // empty name. The log therefore starts with the profile of solo.
  runMenu("solo", PlayerMenuCommand::Chat);
  runMenu("solo", PlayerMenuCommand::Profile);  // whatever the text holds
  runMenu(zhang, PlayerMenuCommand::Chat);      // the online record's icon
  EXPECT_EQ(frame.log, (Log{"qqinfo solo", "chat:name=" + u(u8"张三") + ";ID=zhang;icon=00901;string=;"}));

  lists.AddOnlinePlayer("Li(li)", 33);
  // Adding a single player does not touch the view, so without this refresh the row of Li would
  // not be found.
  lists.RefreshPlayerList();
  runMenu("Li(li)", PlayerMenuCommand::AddToHot);
  EXPECT_EQ(lists.hotRecords().back(), "name=Li(li);icon=00033;");
  EXPECT_EQ(shown().size(), 3u);  // still the online view: adding refreshes nothing

  lists.ShowPlayerList(PlayerListKind::Hot);
  // The mark is dropped before the record is looked up, and the shown view is rebuilt at once. Li
  // is online by now and carries the mark.
  runMenu(zhang + star, PlayerMenuCommand::RemoveFromHot);
  EXPECT_EQ(lists.hotRecords(), (Texts{"name=Li(li);icon=00033;"}));
  EXPECT_EQ(shown(), (Texts{"Li(li)" + star}));
}

TEST_F(PlayerListsTest, HistoryCommandsFindTheirRecordByNameAndId) {
  const std::string zhangsan = u(u8"张三");
  lists.AddHistoryEntry(zhangsan, "zhang");
  lists.AddHistoryEntry(zhangsan, "zhang2");  // the same name, another player
  // Its record is "name=sid=x;id=real;". Taking the first "id=" found would give x instead of
  // real.
  lists.AddHistoryEntry("sid=x", "real");      // a name that holds "id="
  lists.ShowPlayerList(PlayerListKind::History);
  const std::string second = u(u8"张三(zhang2)");

  runMenu(second, PlayerMenuCommand::Profile);
  runMenu(second, PlayerMenuCommand::Chat);
  runMenu("sid=x(real)", PlayerMenuCommand::Profile);
  EXPECT_EQ(frame.log, (Log{"qqinfo zhang2", "chat:name=" + zhangsan + ";ID=zhang2;icon=;string=;", "qqinfo real"}));

  runMenu(second, PlayerMenuCommand::AddToHot);
  // A history record holds no icon, so the new HOT record gets 0, written as five digits.
  EXPECT_EQ(lists.hotRecords(), (Texts{"name=" + second + ";icon=00000;"}));

  // Both name and id have to match, so the other player with the same name stays in the list.
  runMenu(second, PlayerMenuCommand::RemoveFromHistory);
  EXPECT_EQ(lists.historyRecords(), (Texts{"name=" + zhangsan + ";id=zhang;", "name=sid=x;id=real;"}));
  EXPECT_EQ(shown(), (Texts{"sid=x(real)", u(u8"张三(zhang)")}));
}

}  // namespace
}  // namespace velko
