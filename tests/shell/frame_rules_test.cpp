/*
 * Checks small rules of the main frame that need neither a window nor a network: the clock text,
 * the parsing and choice of a server address, and the registration of hot keys. The first two are
 * called with plain values and compared directly. Hot keys go through a fake registrar whose taken
 * set decides which combinations fail, and the messages returned show what the caller would be
 * told.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/text_codec.h"
#include "shell/clock_pane.h"
#include "shell/hot_keys.h"
#include "shell/server_address.h"

namespace velko {
namespace {

TEST(ClockPane, WidePaneShowsBothNarrowPaneAlternates) {
  // 3725 seconds online are 1 hour, 2 minutes and 5 seconds.
  EXPECT_EQ(ClockPaneText(120, {12, 0, 3}, 3725), "01:02:05  12:00:03");
  EXPECT_EQ(ClockPaneText(60, {12, 0, 3}, 3725), "01:02:05");  // seconds divisible by 3: online time
  EXPECT_EQ(ClockPaneText(60, {12, 0, 4}, 3725), "12:00:04");
  // 71 still counts as narrow, and second 0 is divisible by 3, so the online time is shown.
  EXPECT_EQ(ClockPaneText(71, {9, 5, 0}, 59), "00:00:59");
}

TEST(ServerAddress, CommandLineReplacesTheSiteAddress) {
  ServerAddress a = ChooseServerAddress("mud.example.org:4000", "127.0.0.1:6716");
  EXPECT_EQ(a.host, "mud.example.org");
  EXPECT_EQ(a.port, 4000);
  a = ChooseServerAddress("", "127.0.0.1:6716");
  EXPECT_EQ(a.host, "127.0.0.1");
  EXPECT_EQ(a.port, 6716);
  a = ChooseServerAddress("   ", "host-only");
  EXPECT_EQ(a.host, "host-only");
  EXPECT_EQ(a.port, 0);
  // 99999 is above the highest port, 65535, and gives 0, the same result as no port at all.
  EXPECT_EQ(ParseServerAddress("h:99999").port, 0);
}

class FakeRegistrar : public HotKeyRegistrar {
 public:
  std::set<std::pair<int, int>> taken;  // (modifiers, key) held by other programs
  bool noDisplay = false;
  bool available() const override { return !noDisplay; }
  bool registerHotKey(int, int modifiers, int key) override {
    return !noDisplay && !taken.count({modifiers, key});
  }
  void unregisterHotKey(int) override {}
};

TEST(HotKeys, FailureMessagesAndTheFirstFreeChatKey) {
  FakeRegistrar r;
  auto msgs = RegisterFrameHotKeys(r, 6, 96);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0], gbk(u8"Velko_QQ 热键为Ctrl+Alt+Z !"));

  // With the hide key and Ctrl+Alt+Z both taken, the chat key moves on to A.
  r.taken = {{kModCtrl | kModAlt, 'Z'}, {6, 96}};
  msgs = RegisterFrameHotKeys(r, 6, 96);
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0], gbk(u8"Velko_HIDE 热键注册失败,请到设置中去修改隐藏热键!"));
  EXPECT_EQ(msgs[1], gbk(u8"Velko_QQ 热键为Ctrl+Alt+A !"));

  r.noDisplay = true;
  msgs = RegisterFrameHotKeys(r, 6, 96);
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[1], gbk(u8"Velko_QQ 热键注册失败!"));
}

}  // namespace
}  // namespace velko
