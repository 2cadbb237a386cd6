// Choosing a server menu item: what goes into the command box and to the
// server, the 40 items the frame has numbers for, and the guard against the
// click a closing menu repeats.
#include "commands/server_menu_command.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/recording_frame.h"
#include "commands/server_menu_items.h"
#include "common/text_codec.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

using Script = std::vector<std::string>;

class MenuItems : public ServerMenuItems {
 public:
  std::optional<std::string> commandOf(int index) const override {
    auto it = commands.find(index);
    if (it == commands.end()) return std::nullopt;
    return it->second;
  }
  std::map<int, std::string> commands;
};

struct ServerMenuCommandTest : ::testing::Test {
  MenuItems items;
  test::RecordingFrame frame;
  test::ManualScheduler clock;
  ServerMenuCommand menu{items, frame, frame, clock};
};

TEST_F(ServerMenuCommandTest, TheCommandGoesToTheBoxAndTheServer) {
  struct Case {
    const char* name;
    std::string command;
    Script expected;
  } cases[] = {
      {"plain", "look sword 2", {"replace:look sword 2", "look sword 2"}},
      {"upper case is lowered", "Buy Sword", {"replace:buy sword", "buy sword"}},
      // 丄 and 奒 end in the bytes of "A" and "K".
      {"second bytes stay as they are", "Get " + gbk(u8"丄奒"), {"replace:get " + gbk(u8"丄奒"), "get " + gbk(u8"丄奒")}},
      {"dots: only into the box, without them", "Give ... To Bob...", {"replace:give  to bob"}},
      {"dots alone", "...", {"replace:"}},
      {"two dots are no mark", "Say Hi..", {"replace:say hi..", "say hi.."}},
      {"four dots leave one", "Tell ....", {"replace:tell ."}},
  };
  int index = 0;
  for (const Case& c : cases) {
    frame.clear();
    items.commands[index] = c.command;
    menu.RunServerMenuCommand(index++);
    EXPECT_EQ(frame.script(), c.expected) << c.name;
  }
}

TEST_F(ServerMenuCommandTest, OnlyTheFirst40ItemsAndItemsTheMenuHas) {
  items.commands = {{39, "north"}, {40, "south"}, {-1, "east"}};
  menu.RunServerMenuCommand(40);
  menu.RunServerMenuCommand(-1);
  menu.RunServerMenuCommand(5);
  EXPECT_TRUE(frame.script().empty());
  menu.RunServerMenuCommand(39);
  EXPECT_EQ(frame.sends(), Script{"north"});
}

TEST_F(ServerMenuCommandTest, TheSameItemAgainWithin300MsIsIgnored) {
  items.commands = {{3, "buy"}, {4, "sell"}};
  menu.RunServerMenuCommand(3);
  clock.advance(299);
  menu.RunServerMenuCommand(3);
  menu.RunServerMenuCommand(4);  // another item is no repetition
  clock.advance(1);
  menu.RunServerMenuCommand(4);  // the same item 1 ms later
  menu.RunServerMenuCommand(3);  // 300 ms after the first
  clock.advance(299);
  menu.RunServerMenuCommand(3);
  clock.advance(1);
  menu.RunServerMenuCommand(3);
  EXPECT_EQ(frame.sends(), (Script{"buy", "sell", "buy", "buy"}));
}

TEST_F(ServerMenuCommandTest, AnItemTheMenuLacksStartsNoGuard) {
  items.commands = {{2, "look"}};
  menu.RunServerMenuCommand(3);
  items.commands[3] = "get";
  menu.RunServerMenuCommand(3);
  EXPECT_EQ(frame.sends(), Script{"get"});
}

}  // namespace
}  // namespace velko
