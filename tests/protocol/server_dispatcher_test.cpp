// What the dispatcher does with each message: the answers it sends, the text
// it shows, the site fields it sets, the readers and signals it feeds and the
// menus it builds.
#include "protocol/server_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "protocol/menu_cache.h"
#include "protocol/protocol_fakes.h"
#include "protocol/server_menu_builder.h"
#include "sites/site_record.h"
#include "support/recording_ui.h"

namespace velko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One frame fills four roles of the dispatcher, so sends, shown text and disconnects land in a
// single log and their order can be checked. The builder works with a real menu cache but a
// recording presenter.
class DispatcherTest : public ::testing::Test {
 protected:
  // 25 is the 0x19 that dispatch() puts in front of each body. It is set after the dispatcher was
  // built, so the dispatcher must look at the site when a message arrives.
  DispatcherTest() { site.frameStartByte = 25; }

  void dispatch(const std::string& body) { dispatcher.DispatchServerMessage("\x19" + body); }

  SiteRecord site;
  test::ProtocolFrame frame;
  test::RecordingPresenter presenter;
  test::RecordingUserInterface ui;
  ServerMenuBuilder builder{presenter, ui};
  MenuCache cache;
  ServerDispatcher dispatcher{site, frame, frame, frame, frame, builder, cache};
};

TEST_F(DispatcherTest, HandshakeIsAnsweredOnTheWireWithoutEcho) {
  struct Case {
    std::string challenge;
    std::string wire;
  };
  // The answer opens with the sum of the challenge bytes modulo 97, in two digits, followed by the
  // fixed "2060:Velko-Linux". So 1+2+3+4 gives "10", and four 0xff give 1020, of which 50 is left;
  // read as signed bytes they would sum to -4.
  const Case cases[] = {
      {"\x01\x02\x03\x04", "102060:Velko-Linux\r\n"},
      {"\x01\x01\x01\x01", "042060:Velko-Linux\r\n"},  // one digit gets its leading 0
      {"\xff\xff\xff\xff", "502060:Velko-Linux\r\n"},  // bytes count unsigned: 1020 % 97
      {"\x80\x90\xa0\xb0", "262060:Velko-Linux\r\n"},  // 608 % 97
      {"\x05", "052060:Velko-Linux\r\n"},              // a short challenge
      {"", "002060:Velko-Linux\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    // The frame lives through all rows, so both records are emptied before each one.
    frame.log.clear();
    frame.wire.clear();
    dispatch("connect " + c.challenge);
    EXPECT_EQ(frame.wire, c.wire);
    EXPECT_THAT(frame.log, ElementsAre("wire " + c.wire));  // one send, no echo, nothing shown
  }
}

TEST_F(DispatcherTest, VersionSupportAndCloseAreAnsweredHere) {
  dispatch("version whatever follows");
  dispatch("support");
  dispatch("cclos");
  dispatch("logout");
  // The version query is answered on the wire, the support notice on the terminal and in the site.
  // Both closing codes lead to the same disconnect.
  EXPECT_THAT(frame.log, ElementsAre("wire 2060\r\n", "show " + gbk(u8"这个Mud支持Velko!"), "disconnect", "disconnect"));
  EXPECT_EQ(site.protocolSupport, 1);
}

TEST_F(DispatcherTest, UnknownCodeShowsItsBody) {
  // An unknown code is shown with its whole body, and an empty body leaves just the prefix.
  dispatch("abcde xyz");
  dispatch("");
  dispatch("bkpic sky.gif");  // known and ignored
  EXPECT_THAT(frame.log, ElementsAre("show " + gbk(u8"错误命令:") + "abcde xyz", "show " + gbk(u8"错误命令:")));
}

TEST_F(DispatcherTest, DownloadAddressThatDoesNotFitIsRefusedWhole) {
  const std::string chang = gbk(u8"长");
  struct Case {
    std::string address;
    bool stored;
  };
  // The field takes at most 79 bytes. Lengths count bytes, not characters: the two-byte character
  // fits after 77 letters and no longer after 78.
  const Case cases[] = {
      {std::string(79, 'a'), true},
      {std::string(80, 'a'), false},
      {std::string(77, 'a') + chang, true},   // 79 bytes
      {std::string(78, 'a') + chang, false},  // the character crosses the limit: not cut, refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.size());
    // A known old address is put back for each row, so a refusal shows as that address unchanged.
    site.downloadAddress = "http://old/";
    dispatch("dlurl " + c.address);
    EXPECT_EQ(site.downloadAddress.str(), c.stored ? c.address : "http://old/");
  }
  dispatch("dlurl");  // no space: nothing
  EXPECT_EQ(site.downloadAddress.str(), "http://old/");
  EXPECT_THAT(frame.log, IsEmpty());
}

TEST_F(DispatcherTest, ClientChatKeepsTheEchoRowWhileACommandStringIsSent) {
  // The text starts right after the five-letter code, so the space before "hi" belongs to it.
  // While a command string is being sent, the line is shown without its newline, which the log
  // marks as "show~".
  dispatch("cchat hi");
  frame.sendingCommandString = true;
  dispatch("cchat hi");
  EXPECT_THAT(frame.log, ElementsAre("show  hi", "show~  hi"));
}

TEST_F(DispatcherTest, ListMessagesGoToTheReaderOfTheirList) {
  const std::string zs = gbk(u8"张三");
  const std::string ls = gbk(u8"李四");
  test::RecordingListReader location;
  test::RecordingListReader inventory;
  // The digit in a list message picks the reader. The inventory must stay empty while list 0 is
  // filled, and the other way round.
  dispatcher.setListReader('0', &location);
  dispatcher.setListReader('1', &inventory);
  dispatcher.setListReader('9', &inventory);  // no such list: ignored

  // Each entry is a name followed by five digits and ";": "00901" at the end becomes the number
  // 901, and what stands before it is the name.
  dispatch("lbadd0 " + zs + "00901;" + ls + "00123;");
  dispatch("lbadd0 " + zs + "00901");  // no ";": nothing
  dispatch("lbrem0 " + zs + "00901;");
  // The digit of a clear message stands at byte 7, hence the two spaces.
  dispatch("lbcle  0");
  dispatch("lbadd1 a00001;b00002;");
  dispatch("lbadd9 a00001;");  // no reader: nothing, nothing shown
  dispatch("lbrem2 a00001;");
  // A clear without a reader shows its body, while adding or removing without one is silent.
  dispatch("lbcle  2");  // no reader: the body is shown
  dispatch("lbcle  7");
  dispatch("lbcle");  // too short: nothing
  // A null reader detaches the list, so the same clear that worked above is now shown as text.
  dispatcher.setListReader('0', nullptr);
  dispatch("lbcle  0");

  EXPECT_THAT(location.calls, ElementsAre("add " + zs + "/901", "add " + ls + "/123", "remove " + zs, "clear"));
  EXPECT_THAT(inventory.calls, ElementsAre("add a/1", "add b/2"));
  EXPECT_THAT(frame.log, ElementsAre("show lbcle  2", "show lbcle  7", "show lbcle  0"));
}

TEST_F(DispatcherTest, SignalsCarryWhatOthersShow) {
  // The connections are kept until the test ends, so each slot stays in place for every row.
  std::vector<Connection> connections;
  // The slots write into the frame's own log. That is what makes the order between a signal and
  // the terminal visible in the rows below.
  auto& log = frame.log;
  connections.push_back(dispatcher.onChatMessage().connect([&](const ChatMessage& m) { log.push_back("chat " + m.record); }));
  connections.push_back(dispatcher.onProfileText().connect(
      [&](const ProfileText& m) { log.push_back(std::string("profile ") + m.digit + m.text); }));
  connections.push_back(dispatcher.onAlert().connect([&](const Alert& m) { log.push_back("alert " + m.text); }));
  connections.push_back(dispatcher.onRoomExits().connect([&](const RoomExits& m) { log.push_back("exits " + m.exits); }));
  connections.push_back(dispatcher.onPublicText().connect([&](const PublicText& m) { log.push_back("public " + m.text); }));
  connections.push_back(
      dispatcher.onIconLine().connect([&](const IconLine& m) { log.push_back("icon " + std::to_string(m.number)); }));
  connections.push_back(dispatcher.onStatusText().connect([&](const StatusText& m) { log.push_back("status " + m.text); }));

  struct Case {
    bool showAll;
    std::string body;
    std::vector<std::string> log;
  };
  // The public text loses its line breaks before it is signalled, and it reaches the terminal only
  // with showAll set. The icon number is padded to five digits in the shown line, 12 becoming
  // "[00012]".
  const Case cases[] = {
      {false, "ctell name=a;", {"chat name=a;"}},
      {false, "qqinf 1name=b;", {"profile 1name=b;"}},
      {false, "alert a$$b", {"alert a$$b"}},
      {false, "bnway n;s", {"exits n;s"}},
      {false, "statu hp", {"status hp"}},
      {false, "statu", {}},
      {false, "ptext news\r\n", {"public news"}},
      {true, "ptext news\r\n", {"show news", "public news"}},  // the terminal before the triggers
      {false, "licon 12", {"icon 12", "show ``[00012]"}},      // the icon is fetched before its line shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    log.clear();
    site.showAll = c.showAll;
    dispatch(c.body);
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(DispatcherTest, MenuMessagesBeforeTheirBeginDoNothing) {
  // Without a begin there is no menu to add to or to open, so items, base numbers and the end are
  // dropped.
  dispatch("mbadd look;look $u");
  dispatch("mitem a;b");
  dispatch("mbase 1,");
  dispatch("mendd");
  EXPECT_FALSE(dispatcher.menuOpen());
  EXPECT_THAT(builder.itemTexts(), IsEmpty());
  EXPECT_THAT(presenter.popUps, IsEmpty());
  EXPECT_THAT(builder.baseEntries(), ElementsAre("look;look $u"));  // mbadd needs no open menu
}

TEST_F(DispatcherTest, FullDefinitionReachesThePresenter) {
  dispatch("mbadd " + gbk(u8"看看$U;look $u"));
  dispatch("mbadd " + gbk(u8"拿起$U;get $u"));
  dispatch("mbegin " + gbk(u8"长剑") + ";sword 2");
  EXPECT_TRUE(dispatcher.menuOpen());
  // Base entries are numbered from 1 in the order they were added. They stand before the item
  // because their message came first.
  dispatch("mbase 1,2,");
  dispatch("mitem " + gbk(u8"丢下$U;drop $u"));
  dispatch("mendd");

  ASSERT_EQ(presenter.popUps.size(), 1u);
  EXPECT_THAT(presenter.popUps[0].items, ElementsAre(gbk(u8"看看长剑"), gbk(u8"拿起长剑"), gbk(u8"丢下长剑")));
  EXPECT_EQ(presenter.popUps[0].owner, MenuOwner::SidePanel);
  // Commands are indexed from 0, so 2 is the third item, with $u replaced by the id of the begin
  // message.
  EXPECT_EQ(builder.GetServerMenuCommand(2), "drop sword 2");
  EXPECT_FALSE(dispatcher.menuOpen());
  EXPECT_THAT(ui.messages(), IsEmpty());
}

TEST_F(DispatcherTest, CacheRecordsWithTheOptionAndTheMenusFlag) {
  struct Case {
    int cacheOption;
    std::string flagField;
    bool recorded;
  };
  // A menu is recorded when the option is on and its flag is not 0. A begin without the third
  // field counts as flagged, so the first row is recorded and the last is not, though the option
  // is on in both.
  const Case cases[] = {{1, "", true}, {1, ";3", true}, {0, "", false}, {1, ";0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cacheOption);
    SCOPED_TRACE(c.flagField);
    MenuCache freshCache;
    // A new cache and dispatcher for each row keep the record of one row from answering the next.
    // The builder and presenter are shared, so the pop-ups are cleared as well.
    ServerDispatcher d{site, frame, frame, frame, frame, builder, freshCache};
    site.cacheOption = c.cacheOption;
    presenter.popUps.clear();
    // The right-click that asked the server.
    ASSERT_FALSE(freshCache.ShowCachedMenu("sword 2", 1, builder, MenuOwner::StatusPanel));
    d.DispatchServerMessage("\x19mbegin Sword;sword 2" + c.flagField);
    d.DispatchServerMessage("\x19mitem look;look $u");
    d.DispatchServerMessage("\x19mendd");
    EXPECT_EQ(d.cacheMenu(), 1);  // every definition starts recorded again
    EXPECT_EQ(freshCache.records().size(), c.recorded ? 1u : 0u);
    // A recorded menu opens from the cache without the server. That makes the second pop-up of the
    // row, after the one from "mendd".
    EXPECT_EQ(freshCache.ShowCachedMenu("sword 2", 1, builder, MenuOwner::StatusPanel), c.recorded);
    EXPECT_EQ(presenter.popUps.size(), c.recorded ? 2u : 1u);
  }
}

}  // namespace
}  // namespace velko
