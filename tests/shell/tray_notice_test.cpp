/*
 * Checks how a tray notice ties together the tray icon, the main window, the waiting messages and
 * a flash timer, all replaced by small fakes that keep their state in public fields. A test puts
 * the fakes into a state, calls the notice as a click, a key or a command would, and reads the
 * fakes afterwards. Time moves only when a test advances the manual clock, so each change of the
 * flashing icon can be counted. The rig adds the icon first, and the tests start from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "shell/frame_window.h"
#include "shell/login_identity.h"
#include "shell/tray_icon.h"
#include "shell/tray_notice.h"
#include "shell/waiting_messages.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

class FakeTray : public TrayIcon {
 public:
  bool exists = true;
  bool shown = false;
  TrayIconKind icon = TrayIconKind::Program;
  std::string tip;
  // The field above holds just the latest icon. The alternation while flashing can be seen only in
  // this history.
  std::vector<TrayIconKind> icons;  // every icon set, in order

  bool available() const override { return exists; }
  void setIcon(TrayIconKind kind) override {
    icon = kind;
    icons.push_back(kind);
  }
  void setTip(const std::string& t) override { tip = t; }
  // Without a tray the icon does not count as shown even after show(), so the fake cannot claim an
  // icon nobody could see.
  void show() override { shown = exists; }
  void hide() override { shown = false; }
  bool isShown() const override { return shown; }
};

// Minimising leaves the window visible, so a test can tell a window on the task bar from a hidden
// one. The list of calls keeps their order, which matters where show has to come before activate
// and focus.
class FakeWindow : public FrameWindow {
 public:
  bool visible = true;
  bool minimised = false;
  std::vector<std::string> calls;
  bool isVisible() const override { return visible; }
  void hide() override {
    visible = false;
    calls.push_back("hide");
  }
  void show() override {
    visible = true;
    minimised = false;
    calls.push_back("show");
  }
  void minimise() override {
    minimised = true;
    calls.push_back("minimise");
  }
  void activate() override { calls.push_back("activate"); }
  void focusInput() override { calls.push_back("focus"); }
};

class FakeMessages : public WaitingMessages {
 public:
  int waiting = 0;
  int shownCount = 0;
  bool blinking = false;
  bool empty() const override { return waiting == 0; }
  // Asking with nothing waiting changes nothing, so shownCount counts messages really shown and
  // not attempts.
  void showNext() override {
    if (waiting == 0) return;
    --waiting;
    ++shownCount;
  }
  void startIndicator() override { blinking = true; }
  void stopIndicator() override { blinking = false; }
};

class FakeIdentity : public LoginIdentity {
 public:
  std::string name = "alice";
  std::string address = "127.0.0.1";
  std::string loginName() const override { return name; }
  std::string serverAddress() const override { return address; }
};

// The notice is built from the five fakes, so it has to be declared after them.
struct TrayRig {
  FakeTray tray;
  FakeWindow window;
  FakeMessages messages;
  test::ManualScheduler clock;
  FakeIdentity identity;
  TrayNotice notice{tray, window, messages, clock, identity};
  TrayRig() { notice.AddIcon(); }
};

TEST(TrayNotice, FlashingAlternates166And150UntilReset) {
  TrayRig rig;
  EXPECT_EQ(rig.tray.tip, TrayNotice::fixedTip());
  rig.notice.StartFlashing();
  EXPECT_EQ(rig.clock.intervalOf(TrayNotice::flashTimer), 700);
  // Drops the icons set before the first tick. The four ticks of 700 ms that follow then give
  // exactly four entries, beginning with 166.
  rig.tray.icons.clear();
  rig.clock.advance(700 * 4);
  EXPECT_EQ(rig.tray.icons, (std::vector<TrayIconKind>{TrayIconKind::Message166, TrayIconKind::Message150,
                                                       TrayIconKind::Message166, TrayIconKind::Message150}));
  EXPECT_EQ(rig.tray.tip, gbk(u8"alice在127.0.0.1"));

  rig.clock.advance(700);  // 166 showing, phase 1
  // Switched on by hand, so that the reset has an indicator to stop.
  rig.messages.blinking = true;
  rig.notice.ResetTrayNotice();
  EXPECT_FALSE(rig.clock.isTimerActive(TrayNotice::flashTimer));
  EXPECT_EQ(rig.tray.icon, TrayIconKind::Program);
  EXPECT_FALSE(rig.messages.blinking);
  // The phase is not reset: the next flashing goes on where this one stopped.
  rig.tray.icons.clear();
  rig.notice.StartFlashing();
  rig.clock.advance(700);
  EXPECT_EQ(rig.tray.icons, std::vector<TrayIconKind>{TrayIconKind::Message150});
}

TEST(TrayNotice, TipIsCutAt63BytesOnACharacterBoundary) {
  TrayRig rig;
  // 62 ASCII bytes and one Chinese character: 64 bytes, the character would be cut in half.
  const std::string text = std::string(62, 'a') + gbk(u8"你");
  rig.notice.SetTrayTip(text);
  EXPECT_EQ(rig.tray.tip, std::string(62, 'a'));
  // 40 characters of two bytes make 80 bytes. Byte 63 falls inside the 32nd character, so the cut
  // goes back to 62 bytes, which is 31 whole characters.
  const std::string chinese = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += gbk(u8"你");
    return s;
  }();
  rig.notice.SetTrayTip(chinese);
  EXPECT_EQ(rig.tray.tip.size(), 62u);
  // The second byte of a GBK character can look like a first byte, so the cut is judged against
  // the full text and not by the last byte of the tip.
  EXPECT_TRUE(gbktext::isCharBoundary(chinese, rig.tray.tip.size()));
  // No text: who plays where, cut the same way.
  rig.identity.name = chinese;
  // The name alone is 80 bytes here, so the cut falls inside it and the address no longer appears.
  rig.notice.SetTrayTip({});
  EXPECT_EQ(rig.tray.tip, chinese.substr(0, 62));
  rig.identity.name = "bob";
  rig.notice.SetTrayTip({});
  EXPECT_EQ(rig.tray.tip, gbk(u8"bob在127.0.0.1"));
}

TEST(TrayNotice, DoubleClickShowsWaitingMessagesElseTogglesTheWindow) {
  TrayRig rig;
  rig.messages.waiting = 2;
  rig.notice.StartFlashing();
  // One message is shown per double click. The flashing ends with the click that takes the last
  // one, not with the first.
  rig.notice.OnDoubleClick();
  EXPECT_EQ(rig.messages.shownCount, 1);
  EXPECT_TRUE(rig.clock.isTimerActive(TrayNotice::flashTimer));  // one still waits
  rig.notice.OnDoubleClick();
  EXPECT_EQ(rig.messages.shownCount, 2);
  EXPECT_FALSE(rig.clock.isTimerActive(TrayNotice::flashTimer));
  EXPECT_TRUE(rig.window.calls.empty());  // the window was not touched

  rig.notice.OnDoubleClick();  // nothing waits: the visible window hides
  EXPECT_FALSE(rig.window.visible);
  rig.notice.OnDoubleClick();
  EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"hide", "show", "activate", "focus"}));
  EXPECT_EQ(rig.tray.icon, TrayIconKind::Program);
}

TEST(TrayNotice, HideKeyTwiceHidesThenShowsWindowAndIcon) {
  TrayRig rig;
  // Unlike HideWindow, the hide key takes the tray icon away together with the window and clears
  // the shown mark. While that lasts, minimising does not hide the window.
  rig.notice.OnHideKey();
  EXPECT_FALSE(rig.window.visible);
  EXPECT_FALSE(rig.tray.shown);
  EXPECT_FALSE(rig.notice.shownMark());
  EXPECT_FALSE(rig.notice.hidesOnMinimise());
  rig.notice.OnHideKey();
  EXPECT_TRUE(rig.window.visible);
  EXPECT_TRUE(rig.tray.shown);
  EXPECT_TRUE(rig.notice.shownMark());
  EXPECT_EQ(rig.tray.tip, TrayNotice::fixedTip());
}

TEST(TrayNotice, BossAndTrayMenuLeaveIconAndMarkAlone) {
  TrayRig rig;
  rig.notice.HideWindow();
  EXPECT_FALSE(rig.window.visible);
  EXPECT_TRUE(rig.tray.shown);
  EXPECT_TRUE(rig.notice.shownMark());
  rig.notice.ShowWindow();
  EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"hide", "show", "activate", "focus"}));
}

TEST(TrayNotice, WithoutATrayNothingHidesForGood) {
  TrayRig rig;
  rig.tray.exists = false;
  // The rig has already added the icon while a tray existed. Adding it again lets the notice find
  // out that there is none.
  rig.notice.AddIcon();
  EXPECT_FALSE(rig.notice.hidesOnMinimise());
  // With no icon to bring the window back, hiding turns into minimising, and the window stays
  // visible in the fake's sense.
  rig.notice.HideWindow();  // "#boss": to the task bar, not out of reach
  EXPECT_TRUE(rig.window.visible);
  EXPECT_TRUE(rig.window.minimised);
}

TEST(TrayNotice, MessageKeyShowsNextAndKeepsBlinkingWhileMessagesWait) {
  struct Case {
    int waiting;
    int shownAfter;
    bool blinking;
    bool flashing;
  };
  // With 0 or 1 waiting nothing is left after the key, so the flashing stops. With 3 waiting two
  // remain, and both the indicator and the timer go on. Each case gets a new rig, so no timer or
  // count carries over.
  for (const Case& c : {Case{0, 0, false, false}, Case{1, 1, false, false}, Case{3, 1, true, true}}) {
    TrayRig rig;
    rig.messages.waiting = c.waiting;
    rig.notice.StartFlashing();
    rig.notice.OnMessageKey();
    EXPECT_EQ(rig.messages.shownCount, c.shownAfter) << c.waiting;
    EXPECT_EQ(rig.messages.blinking, c.blinking) << c.waiting;
    EXPECT_EQ(rig.clock.isTimerActive(TrayNotice::flashTimer), c.flashing) << c.waiting;
  }
}

}  // namespace
}  // namespace velko
