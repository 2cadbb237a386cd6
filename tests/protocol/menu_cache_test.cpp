// The menu cache: what it records, when it shows a record, how it stays small.
#include "protocol/menu_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "protocol/protocol_fakes.h"
#include "protocol/server_menu_builder.h"
#include "support/recording_ui.h"

namespace velko {
namespace {

using ::testing::ElementsAre;

class MenuCacheTest : public ::testing::Test {
 protected:
  // A right-click on an entry the cache does not know, and the server's answer.
  void recordMenu(const std::string& id, int list, const std::vector<std::string>& bases = {}) {
    // The miss has to come first: it tells the cache which entry of which list was asked for, and
    // begin() records nothing for any other. A failed ASSERT here leaves only this helper, so the
    // calling test runs on.
    ASSERT_FALSE(cache.ShowCachedMenu(id, list, builder, MenuOwner::StatusPanel));
    cache.begin("menu " + id, id);
    for (const std::string& base : bases) cache.base(base);
    cache.end();
  }

  test::RecordingPresenter presenter;
  test::RecordingUserInterface ui;
  ServerMenuBuilder builder{presenter, ui};
  MenuCache cache;
};

TEST_F(MenuCacheTest, SecondRightClickShowsTheRecordedMenuAtThePointer) {
  // Base entries are numbered from 1 in the lists below, so "1," picks the look entry and "2," the
  // get entry.
  builder.AddBaseEntry(gbk(u8"看看$U;look $u"));
  builder.AddBaseEntry(gbk(u8"拿起$U;get $u"));
  ASSERT_FALSE(cache.ShowCachedMenu("sword 2", 1, builder, MenuOwner::StatusPanel));
  cache.begin(gbk(u8"长剑"), "sword 2");
  cache.base("1,");
  cache.item(gbk(u8"丢下$U"), "drop $u;say bye, $u#");  // a "," or "#" in a command survives
  // This base list comes after the cache's own item, yet the menu below shows both base entries
  // above that item.
  cache.base("2,");
  cache.end();

  presenter.pointer = {5, 6};
  ASSERT_TRUE(cache.ShowCachedMenu("sword 2", 1, builder, MenuOwner::StatusPanel));
  ASSERT_EQ(presenter.popUps.size(), 1u);
  EXPECT_THAT(presenter.popUps[0].items, ElementsAre(gbk(u8"看看长剑"), gbk(u8"拿起长剑"), gbk(u8"丢下长剑")));
  EXPECT_EQ(presenter.popUps[0].owner, MenuOwner::StatusPanel);
  EXPECT_EQ(presenter.popUps[0].at.x, 5);
  EXPECT_EQ(presenter.popUps[0].at.y, 6);
  // Commands are numbered from 0 through the whole menu: 0 and 1 are the base entries, 2 is the
  // drop item. Both "$u" become the id, while "$U" in the labels became the name.
  EXPECT_EQ(builder.GetServerMenuCommand(2), "drop sword 2;say bye, sword 2#");

  // The same id in the other list asks the server.
  EXPECT_FALSE(cache.ShowCachedMenu("sword 2", 0, builder, MenuOwner::StatusPanel));
  EXPECT_EQ(presenter.popUps.size(), 1u);
}

TEST_F(MenuCacheTest, BaseListsJoinWithOneComma) {
  struct Case {
    std::vector<std::string> bases;
    std::string joined;
  };
  // A comma is added only where the list so far lacks one: "1" and "2," give "1,2,", and "1,"
  // followed by "2," gets no second comma. A last list without a comma stays as it came.
  const Case cases[] = {
      {{"1,", "2,"}, "1,2,"},
      {{"1", "2,"}, "1,2,"},
      {{"1,2"}, "1,2"},
      {{}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    // Each case needs an id of its own, because the cache lives through the loop and a known id
    // would be a hit, failing the ASSERT in recordMenu.
    recordMenu("thing" + std::to_string(n++), 0, c.bases);
    EXPECT_EQ(cache.records().back().baseItems, c.joined);
  }
}

TEST_F(MenuCacheTest, OnlyTheAskedEntrysFirstDefinitionIsRecorded) {
  ASSERT_FALSE(cache.ShowCachedMenu("a", 0, builder, MenuOwner::StatusPanel));
  cache.begin("menu b", "b");  // not what was right-clicked
  cache.end();
  EXPECT_TRUE(cache.records().empty());

  cache.begin("first", "a");
  cache.end();
  cache.begin("second", "a");  // a record with that key exists
  cache.end();
  ASSERT_EQ(cache.records().size(), 1u);
  // The key is the id with the list number behind it, "a" and 0 here, which keeps equal ids of two
  // lists apart.
  EXPECT_EQ(cache.records()[0].id, "a0");
  EXPECT_EQ(cache.records()[0].name, "first");
}

TEST_F(MenuCacheTest, PastEightHundredRecordsTheOldestHundredGo) {
  // Adding the 801st record finds 800 there and drops nothing. The next one finds 801, drops id0
  // to id99 and is then added: 801 - 100 + 1 = 702.
  for (int i = 0; i < 801; ++i) recordMenu("id" + std::to_string(i), 0);
  ASSERT_EQ(cache.records().size(), 801u);
  EXPECT_EQ(cache.records().front().id, "id00");

  recordMenu("new", 1);
  ASSERT_EQ(cache.records().size(), 702u);
  // This is "id100" with list 0 behind it, not an entry numbered 1000.
  EXPECT_EQ(cache.records().front().id, "id1000");
  EXPECT_EQ(cache.records().back().id, "new1");
  EXPECT_FALSE(cache.ShowCachedMenu("id99", 0, builder, MenuOwner::StatusPanel));
  EXPECT_TRUE(cache.ShowCachedMenu("id100", 0, builder, MenuOwner::StatusPanel));
}

}  // namespace
}  // namespace velko
