// The server-menu builder: base entries, substitution, where the menu opens.
#include "protocol/server_menu_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "protocol/protocol_fakes.h"
#include "support/recording_ui.h"

namespace velko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pairs the builder with a recording presenter and message box, so no real menu opens.
class BuilderTest : public ::testing::Test {
 protected:
  test::RecordingPresenter presenter;
  test::RecordingUserInterface ui;
  ServerMenuBuilder builder{presenter, ui};
};

TEST_F(BuilderTest, BaseEntriesNamedByNumberGetTheMenusNameAndId) {
  builder.AddBaseEntry(gbk(u8"看看$U;look $u"));
  builder.AddBaseEntry(gbk(u8"拿起$U;get $u"));
  builder.BeginServerMenu(gbk(u8"长剑"), "sword 2");
  builder.AddBaseMenuItems("1,2,");
  builder.EndServerMenu(MenuOwner::SidePanel);

  ASSERT_EQ(presenter.popUps.size(), 1u);
  EXPECT_THAT(presenter.popUps[0].items, ElementsAre(gbk(u8"看看长剑"), gbk(u8"拿起长剑")));
  // The number 1 in the list is command index 0 here; one past the last item gives no command.
  EXPECT_EQ(builder.GetServerMenuCommand(0), "look sword 2");
  EXPECT_EQ(builder.GetServerMenuCommand(1), "get sword 2");
  EXPECT_EQ(builder.GetServerMenuCommand(2), std::nullopt);
}

TEST_F(BuilderTest, NameGoesIntoTextsAndIdIntoCommandsOnly) {
  builder.BeginServerMenu("Sword", "sword 2");
  // Both placeholders are replaced at each occurrence, but each in its own half: $U stays as it is
  // in the command and $u in the text.
  builder.AddServerMenuItem("$U,$U $u", "$U $u$u");
  EXPECT_THAT(builder.itemTexts(), ElementsAre("Sword,Sword $u"));
  EXPECT_EQ(builder.GetServerMenuCommand(0), "$U sword 2sword 2");
}

TEST_F(BuilderTest, BaseNumbersThatNameNoGoodEntryAddNothing) {
  builder.AddBaseEntry("look;look $u");
  builder.AddBaseEntry("broken entry");
  // 0 and 3 lie outside the two entries, "1" lacks the comma that ends a number, 2 names the entry
  // without a ";", and the others are no usable number. The eleven digits do not fit a 32-bit int.
  for (const char* list : {"0,", "3,", "1", "2,", "x,", ",", "-1,", "99999999999,", ""}) {
    SCOPED_TRACE(list);
    builder.BeginServerMenu("n", "i");
    builder.AddBaseMenuItems(list);
    builder.AddBaseMenuItem(-1);
    EXPECT_THAT(builder.itemTexts(), IsEmpty());
  }
  // The menu begun in the last pass is still open and empty, so the one item must come from this
  // call.
  builder.AddBaseMenuItems(" 1 ,");  // blanks around a number are no harm
  EXPECT_THAT(builder.itemTexts(), ElementsAre("look"));
}

TEST_F(BuilderTest, EveryItemOfALongMenuReachesThePresenter) {
  builder.BeginServerMenu("n", "i");
  // 45 items have the indexes 0 to 44, so 44 is the last with a command.
  for (int i = 0; i < 45; ++i) builder.AddServerMenuItem("item" + std::to_string(i), "cmd" + std::to_string(i));
  builder.EndServerMenu(MenuOwner::StatusPanel);
  ASSERT_EQ(presenter.popUps.size(), 1u);
  EXPECT_EQ(presenter.popUps[0].items.size(), 45u);
  EXPECT_EQ(presenter.popUps[0].owner, MenuOwner::StatusPanel);
  EXPECT_EQ(builder.GetServerMenuCommand(44), "cmd44");
  EXPECT_EQ(builder.GetServerMenuCommand(45), std::nullopt);
  // A new menu replaces the old one.
  builder.BeginServerMenu("n", "i");
  EXPECT_EQ(builder.GetServerMenuCommand(0), std::nullopt);
}

TEST_F(BuilderTest, MenuOpensAtTheStoredPointOrElseAtThePointer) {
  builder.BeginServerMenu("n", "i");
  // No point is stored yet, so the pointer's 640,480 is used. The same menu is then ended again
  // with a point set, which takes precedence.
  builder.EndServerMenu(MenuOwner::SidePanel);
  builder.SetServerMenuPoint({10, 20});
  builder.EndServerMenu(MenuOwner::SidePanel);
  ASSERT_EQ(presenter.popUps.size(), 2u);
  EXPECT_EQ(presenter.popUps[0].at.x, 640);
  EXPECT_EQ(presenter.popUps[0].at.y, 480);
  EXPECT_EQ(presenter.popUps[1].at.x, 10);
  EXPECT_EQ(presenter.popUps[1].at.y, 20);
}

TEST_F(BuilderTest, MenuThatCannotPopUpSaysSo) {
  // A presenter that returns false leads to one message to the player, even for a menu without
  // items.
  presenter.succeeds = false;
  builder.BeginServerMenu("n", "i");
  builder.EndServerMenu(MenuOwner::SidePanel);
  EXPECT_THAT(ui.messages(), ElementsAre(gbk(u8"MUD菜单初试化失败!")));
}

}  // namespace
}  // namespace velko
