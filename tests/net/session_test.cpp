/*
 * Runs a Session from login dialog to hang-up with no network and no real clock. FakeTransport
 * records starts, closes and sent bytes and hands in socket events through raise(),
 * ManualScheduler fires timers when a test advances it, and RecordingTerminal keeps what would be
 * drawn. The fixture points the session's callbacks at vectors, so a typical test connects through
 * the scripted dialog, clears what the connection itself left behind, raises events and compares
 * what came out. Because a test itself moves the clock and raises the events, it can check each
 * result on the next line without waiting.
 */
#include "net/session.h"

#include <gtest/gtest.h>

#include <functional>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/session_fakes.h"
#include "net/session_log.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

using namespace std::string_literals;
using test::FakeTransport;
using StartResult = SessionTransport::StartResult;

class SessionTest : public ::testing::Test {
 protected:
  // The lambdas capture this and read members when they are called, so a test can change `stored`
  // or `triggersOn` halfway and the session sees it on its next call. Some tests replace single
  // callbacks later through the same accessors.
  SessionTest() {
    site.frameStartByte = 25;
    site.frameEndByte = 26;
    site.title = "Ulmaren";
    auto& seams = session.seams();
    seams.dispatchServerMessage = [this](const std::string& m) { messages.push_back(m); };
    seams.setLocationTitle = [this](const std::string& h) { hints.push_back(h); };
    // `stored` plays the login record: the dialog is filled from it, and a confirmed dialog writes
    // its values back.
    seams.storedLogin = [this] { return stored; };
    seams.rememberLogin = [this](const LoginFields& f) { stored = f; };
    seams.loadCharacterData = [this](const std::string& user) { loaded.push_back(user); };
    seams.exitProcedure = [this] { ++exitQuestions; };
    seams.waitCursor = [this](bool busy) { cursor.push_back(busy); };
    auto& lines = session.lineConsumers();
    lines.triggersEnabled = [this] { return triggersOn; };
    // `had` is only a view, so it is copied. Each call pushes to both vectors, which keeps
    // triggers[i] and offeredBefore[i] about the same line as long as they are cleared together.
    lines.matchTriggers = [this](const std::string& t, int, std::string_view had) {
      triggers.push_back(t);
      offeredBefore.emplace_back(had);
    };
  }

  // Everything the terminal got, as text.
  std::string screen() const { return terminal.screen() + terminal.queue; }
  // The terminal holds GBK bytes, so the UTF-8 text is converted before the search.
  bool shown(const char8_t* text) const { return screen().find(gbk(text)) != std::string::npos; }
  // IsConnected() is already true once the attempt has started; no Connected event is raised here,
  // and a test that needs one raises it itself.
  void connectThroughDialog() {
    ASSERT_TRUE(session.ConnectToServer(false));
    ASSERT_TRUE(session.IsConnected());
  }

  test::TempDir dir;
  IniFile profile{dir.path() / "Velko.ini"};
  SiteRecord site;
  FakeTransport transport;
  test::RecordingTerminal terminal;
  test::ManualScheduler scheduler;
  SessionLog log{profile, dir.path(), "VelkoLog.txt", false};
  test::ScriptedLogin login;
  Session session{transport, terminal, scheduler, site, log, login};

  LoginFields stored{"10.0.0.9", 5555, "ann", "pw", LoginMode::Login};
  std::vector<std::string> messages, hints, loaded, triggers;
  std::vector<std::string> offeredBefore;  // what each line offered to the triggers had been offered of it before
  std::vector<bool> cursor;
  int exitQuestions = 0;
  bool triggersOn = true;
};

TEST_F(SessionTest, ConfirmedDialogConnectsToItsServerAndArmsTheTimeout) {
  connectThroughDialog();
  ASSERT_EQ(login.offered.size(), 1u);
  EXPECT_EQ(login.offered[0].host, "10.0.0.9") << "the dialog is filled from the login record";
  EXPECT_EQ(login.offered[0].loginMode, LoginMode::Login);
  EXPECT_EQ(transport.starts, (std::vector<std::string>{"127.0.0.1:6716"}));
  EXPECT_TRUE(scheduler.isTimerActive(Session::connectTimeoutTimer));
  EXPECT_EQ(scheduler.intervalOf(Session::connectTimeoutTimer), 10000);
  EXPECT_EQ(session.serverHost(), "127.0.0.1");
  EXPECT_EQ(session.serverPort(), 6716u);
  EXPECT_EQ(session.userName(), "guest");
  EXPECT_EQ(session.password(), "secret");
  EXPECT_EQ(session.loginState(), LoginState::WaitName);
  EXPECT_EQ(stored.userName, "guest") << "the login record takes the dialog's values";
  EXPECT_EQ(loaded, (std::vector<std::string>{"guest"}));
  EXPECT_FALSE(session.firstConnect());
  EXPECT_TRUE(shown(u8"正在连接服务器,请等待..."));
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
  EXPECT_FALSE(session.canLogin());
  EXPECT_TRUE(session.canLogout());
}

TEST_F(SessionTest, DismissedDialogLeavesTheSessionClosed) {
  login.confirm = false;
  EXPECT_FALSE(session.ConnectToServer(false));
  EXPECT_FALSE(session.IsConnected());
  EXPECT_TRUE(session.canLogin()) << "登录进入 stays offered";
  EXPECT_TRUE(transport.starts.empty());
  EXPECT_EQ(exitQuestions, 1) << "the first run of the dialog asks whether to leave";
  EXPECT_EQ(session.loginMode(), LoginMode::None);
  EXPECT_EQ(loaded, (std::vector<std::string>{"ann"})) << "the character's files load either way";
  EXPECT_FALSE(session.ConnectToServer(false));
  EXPECT_EQ(exitQuestions, 1) << "only the first time";
  EXPECT_FALSE(scheduler.isTimerActive(Session::connectTimeoutTimer));
}

TEST_F(SessionTest, ShortUserNameLoadsNoCharacterFiles) {
  login.answer.userName = "a";
  connectThroughDialog();
  EXPECT_TRUE(loaded.empty());
}

TEST_F(SessionTest, AttemptThatCannotStartIsAConnectionError) {
  transport.nextStart = StartResult::Failed;
  EXPECT_FALSE(session.ConnectToServer(false));
  EXPECT_FALSE(session.IsConnected());
  const std::string s = screen();
  const auto connecting = s.find(gbk(u8"正在连接服务器,请等待..."));
  const auto error = s.find(gbk(u8"连接错误!"));
  const auto lost = s.find(gbk(u8"与服务器的连接已经断开!"));
  ASSERT_NE(error, std::string::npos);
  ASSERT_NE(lost, std::string::npos);
  // find gives npos, the largest size_t, for a missing text, so this check also fails if the
  // connecting notice is not there at all.
  EXPECT_LT(connecting, error);
  EXPECT_LT(error, lost);
  EXPECT_FALSE(shown(u8"与服务器建立连接成功!"));
  EXPECT_FALSE(scheduler.isTimerActive(Session::connectTimeoutTimer));
  EXPECT_EQ(session.serverHost(), "127.0.0.1") << "a later reconnect still knows the server";
  EXPECT_EQ(triggers, (std::vector<std::string>{gbk(u8"连接错误!\n"), gbk(u8"与服务器的连接已经断开!")}));
}

// Compared with a started attempt, this one ends before the character's files are loaded and
// before firstConnect() turns false.
TEST_F(SessionTest, NoSocketHandleIsReportedAndNothingElseHappens) {
  transport.nextStart = StartResult::NoHandle;
  EXPECT_FALSE(session.ConnectToServer(false));
  EXPECT_TRUE(shown(u8"连接超时,请重新登录!"));
  EXPECT_FALSE(shown(u8"连接错误!"));
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE(session.firstConnect());
}

struct EventCase {
  SocketEvent event;
  const char8_t* message;  // nullptr: none before the disconnect message
  bool disconnects;
};

class SessionEvents : public SessionTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(SessionEvents, ReactAsTheirCodeSays) {
  connectThroughDialog();
  terminal.interpreted.clear();
  transport.raise(GetParam().event, 0);
  if (GetParam().message) {
    EXPECT_TRUE(shown(GetParam().message)) << static_cast<int>(GetParam().event);
  }
  EXPECT_EQ(shown(u8"与服务器的连接已经断开!"), GetParam().disconnects);
  EXPECT_EQ(session.IsConnected(), !GetParam().disconnects);
  if (GetParam().disconnects) {
    EXPECT_EQ(transport.closes, 1) << "an open session closes its socket";
  }
}

// The row with code 5 expects no message and an open session: an event the session does not react
// to changes nothing.
INSTANTIATE_TEST_SUITE_P(Codes, SessionEvents,
                         ::testing::Values(EventCase{SocketEvent::Connected, u8"与服务器建立连接成功!\n", false},
                                           EventCase{SocketEvent::Closed, nullptr, true},
                                           EventCase{SocketEvent::ConnectFailed, u8"连接错误!\n", true},
                                           EventCase{SocketEvent::ReceiveError, u8"接收错误!\n", true},
                                           EventCase{static_cast<SocketEvent>(5), nullptr, false}));

TEST_F(SessionTest, DataEventRunsTheReceiveRoad) {
  connectThroughDialog();
  terminal.interpreted.clear();
  // The bytes from 0x19 to 0x1A are cut out and dispatched without the end byte, which leaves "ab"
  // as one line and "name: " as an open end. The literal is split because b is a hex digit and
  // would join the \x1A.
  transport.raise(SocketEvent::Data, 0, "a\x19statu 1\x1A" "b\r\nname: ");
  EXPECT_TRUE(session.dataSeen());
  EXPECT_EQ(messages, (std::vector<std::string>{"\x19statu 1"}));
  // The prompt's row stays open for the rest of its line.
  EXPECT_EQ(terminal.interpreted, (std::vector<std::string>{"ab\n", "name: "}));
  transport.raise(SocketEvent::Data, 0, "bnway\x1b[1;33mYard\x1b[2;37;0m\x19" "exits\x1A\r\n");
  EXPECT_EQ(hints, (std::vector<std::string>{"Yard"}));
}

TEST_F(SessionTest, LinesOfOneReadReachTheTerminalTogetherWhenAsked) {
  // With displayOption at 1 the two lines arrive as one entry; in the test above, which leaves it
  // alone, each line is an entry of its own.
  site.displayOption = 1;
  connectThroughDialog();
  terminal.interpreted.clear();
  transport.raise(SocketEvent::Data, 0, "one\r\ntwo\r\n");
  EXPECT_EQ(terminal.interpreted, (std::vector<std::string>{"one\ntwo\n"}));
}

TEST_F(SessionTest, TheRestOfACutLineJoinsTheLinesOfItsReadWhenTheyGoTogether) {
  site.displayOption = 1;
  connectThroughDialog();
  terminal.interpreted.clear();
  transport.raise(SocketEvent::Data, 0, "on");
  transport.raise(SocketEvent::Data, 0, "e\r\ntwo\r\n");
  // "on" was shown when its read ended, so the second batch starts with the missing "e" and not
  // with "one".
  EXPECT_EQ(terminal.interpreted, (std::vector<std::string>{"on", "e\ntwo\n"}));
}

TEST_F(SessionTest, ANewConnectionDoesNotContinueADeadFrame) {
  connectThroughDialog();
  // The frame gets no end byte. If it were kept past the hang-up, "welcome" would be collected as
  // part of the message and not shown.
  transport.raise(SocketEvent::Data, 0, "\x19statu half");
  transport.raise(SocketEvent::Closed, 0);
  terminal.interpreted.clear();
  connectThroughDialog();
  transport.raise(SocketEvent::Data, 0, "welcome\r\n");
  EXPECT_TRUE(messages.empty());
  ASSERT_FALSE(terminal.interpreted.empty());
  EXPECT_EQ(terminal.interpreted.back(), "welcome\n");
}

TEST_F(SessionTest, SendCommandAddsCrLfAndEchoesInBrightRed) {
  connectThroughDialog();
  terminal.interpreted.clear();
  session.SendCommand("look", true);
  EXPECT_EQ(transport.sent, "look\r\n");
  EXPECT_EQ(terminal.interpreted, (std::vector<std::string>{"\033[1;31m>look\033[0m\n"}));
}

TEST_F(SessionTest, SendCommandKeepsAnExistingCrLfAndEchoesWithoutLineBreaks) {
  connectThroughDialog();
  terminal.interpreted.clear();
  session.SendCommand("a\r\nb", true);
  // A \r\n anywhere in the command, not just at its end, keeps a second one from being added; the
  // echo drops both characters, giving >ab.
  EXPECT_EQ(transport.sent, "a\r\nb");
  EXPECT_EQ(terminal.interpreted, (std::vector<std::string>{"\033[1;31m>ab\033[0m\n"}));
}

// The commands of one ";" line each end their row, so what the server
// answers starts a row of its own.
TEST_F(SessionTest, EachEchoOfACommandLineEndsItsRow) {
  connectThroughDialog();
  terminal.interpreted.clear();
  session.SendCommand("s", true);
  session.SendCommand("say hi", true);
  transport.raise(SocketEvent::Data, 0, "Yard\r\n");
  EXPECT_EQ(screen(), "\033[1;31m>s\033[0m\n\033[1;31m>say hi\033[0m\nYard\n");
}

TEST_F(SessionTest, SendWithoutEchoShowsNothingAndWithoutConnectionIsLost) {
  session.SendCommand("secret", false);
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_TRUE(terminal.appends.empty());
}

TEST_F(SessionTest, DisconnectOffersItsMessageToTheTriggers) {
  connectThroughDialog();
  session.Disconnect();
  EXPECT_EQ(transport.closes, 1);
  EXPECT_EQ(triggers.back(), gbk(u8"与服务器的连接已经断开!"));
  session.Disconnect();
  EXPECT_EQ(transport.closes, 1) << "a closed session has no socket to close";
  triggersOn = false;
  triggers.clear();
  session.Disconnect();
  EXPECT_TRUE(triggers.empty());
}

TEST_F(SessionTest, ReconnectThirtySecondsLaterWithTheSameServerAndNoDialog) {
  connectThroughDialog();
  transport.raise(SocketEvent::Data, 0, "hi\r\n");
  triggers.clear();
  session.ScheduleReconnect();
  EXPECT_TRUE(shown(u8"Velko 将在30秒后自动重新连接!"));
  EXPECT_TRUE(shown(u8"与服务器的连接已经断开!"));
  EXPECT_TRUE(triggers.empty()) << "the disconnect of a reconnect is not offered to the triggers";
  EXPECT_FALSE(session.IsConnected());

  scheduler.advance(29999);
  EXPECT_EQ(transport.starts.size(), 1u);
  scheduler.advance(1);
  EXPECT_EQ(transport.starts, (std::vector<std::string>{"127.0.0.1:6716", "127.0.0.1:6716"}));
  EXPECT_TRUE(session.IsConnected());
  EXPECT_EQ(login.offered.size(), 1u) << "no dialog";
  EXPECT_EQ(session.loginMode(), LoginMode::Login);
  EXPECT_EQ(session.password(), "secret");
  EXPECT_TRUE(session.matchDisconnectMessage());
  // A successful attempt does not stop the reconnect timer itself; the next tick finds the session
  // open and does.
  EXPECT_TRUE(scheduler.isTimerActive(Session::reconnectTimer));

  scheduler.advance(30000);
  EXPECT_FALSE(scheduler.isTimerActive(Session::reconnectTimer)) << "the second tick stops the timer";
  EXPECT_EQ(transport.starts.size(), 2u) << "an open session is not reconnected";
  // The count stands at three once the timer has stopped, whether after a success as here or after
  // three failures as in the next test.
  EXPECT_EQ(session.reconnectTries(), 3);
}

TEST_F(SessionTest, ReconnectKeepsTryingWhileAttemptsFail) {
  connectThroughDialog();
  session.ScheduleReconnect();
  transport.nextStart = StartResult::Failed;
  scheduler.advance(30000);
  EXPECT_FALSE(session.IsConnected());
  EXPECT_TRUE(scheduler.isTimerActive(Session::reconnectTimer));
  scheduler.advance(30000);
  EXPECT_TRUE(scheduler.isTimerActive(Session::reconnectTimer));
  scheduler.advance(30000);
  EXPECT_FALSE(scheduler.isTimerActive(Session::reconnectTimer)) << "three attempts, one per tick";
  // One start from the dialog and three from the timer; the 60000 ms after that would hold two
  // more ticks and must add none.
  EXPECT_EQ(transport.starts.size(), 4u);
  EXPECT_EQ(session.reconnectTries(), 3);
  scheduler.advance(60000);
  EXPECT_EQ(transport.starts.size(), 4u);
}

TEST_F(SessionTest, ConnectTimeoutAfterFiftySilentSeconds) {
  connectThroughDialog();
  scheduler.advance(40000);
  // Ticks fall at 10000, 20000, 30000 and 40000, four so far; the fifth, at 50000, closes the
  // session and puts the count back to 0.
  EXPECT_EQ(session.timeoutTicks(), 4);
  EXPECT_FALSE(shown(u8"连接服务器超时!"));
  scheduler.advance(10000);
  EXPECT_TRUE(shown(u8"连接服务器超时!"));
  EXPECT_FALSE(session.IsConnected());
  EXPECT_EQ(transport.closes, 1);
  EXPECT_FALSE(scheduler.isTimerActive(Session::connectTimeoutTimer));
  EXPECT_EQ(session.timeoutTicks(), 0);
}

TEST_F(SessionTest, ARefusedConnectionLeavesNoTimeoutBehind) {
  connectThroughDialog();
  transport.raise(SocketEvent::ConnectFailed, 111, {});
  EXPECT_FALSE(session.IsConnected());
  EXPECT_FALSE(scheduler.isTimerActive(Session::connectTimeoutTimer));
  scheduler.advance(60000);
  EXPECT_FALSE(shown(u8"连接服务器超时!"));
  const std::string s = screen();
  const std::string lost = gbk(u8"与服务器的连接已经断开!");
  // find and rfind agree only if the message occurs no more than once.
  EXPECT_EQ(s.find(lost), s.rfind(lost)) << "one disconnect message";
}

TEST_F(SessionTest, DataStopsTheConnectTimeout) {
  connectThroughDialog();
  scheduler.advance(20000);
  transport.raise(SocketEvent::Data, 0, "hello\r\n");
  // Two silent ticks have passed before the data. After the tick at 30000 the timer is off and the
  // count is back at 0, where a third silent tick would have made it 3.
  scheduler.advance(10000);
  EXPECT_FALSE(scheduler.isTimerActive(Session::connectTimeoutTimer));
  EXPECT_EQ(session.timeoutTicks(), 0);
  scheduler.advance(100000);
  EXPECT_TRUE(session.IsConnected());
}

TEST_F(SessionTest, LoginTimerOpensTheDialogOnce) {
  session.StartLoginTimer();
  scheduler.advance(199);
  EXPECT_TRUE(login.offered.empty());
  scheduler.advance(1);
  EXPECT_EQ(login.offered.size(), 1u);
  EXPECT_TRUE(session.IsConnected());
  scheduler.advance(1000);
  EXPECT_EQ(login.offered.size(), 1u);
}

TEST_F(SessionTest, MenuCommandsAreEnabledByTheSessionState) {
  const auto& commands = Session::MenuCommands();
  ASSERT_EQ(commands.size(), 3u);
  // The table holds pointers to member functions, so each entry is called on this session with .*,
  // and the extra parentheses are needed because a call binds tighter than that operator.
  auto enabled = [&](std::size_t i) { return (session.*commands[i].enabled)(); };
  EXPECT_STREQ(reinterpret_cast<const char*>(commands[0].text), reinterpret_cast<const char*>(u8"登录进入(&L)\tCtrl+L"));
  // Entries 0 and 1 swap with the open state, while entry 2 is offered on a closed session too.
  EXPECT_TRUE(enabled(0));
  EXPECT_FALSE(enabled(1));
  EXPECT_TRUE(enabled(2));
  (session.*commands[0].run)();
  EXPECT_TRUE(session.IsConnected());
  EXPECT_FALSE(enabled(0));
  EXPECT_TRUE(enabled(1));
  (session.*commands[1].run)();
  EXPECT_EQ(transport.sent, "quit\r\n");
  (session.*commands[2].run)();
  EXPECT_FALSE(session.IsConnected());
}

TEST_F(SessionTest, ShowTextWritesTheLogWhileLoggingIsOn) {
  log.ToggleLogging();
  session.ShowText("shown", true, true);
  session.SendCommand("pw", false);
  std::ifstream in(dir.path() / "VelkoLog.txt", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("shown\r\n"), std::string::npos);
  EXPECT_EQ(all.find("pw"), std::string::npos) << "an unechoed command never reaches the log";
}

TEST_F(SessionTest, PasswordModeFollowsTheServersEchoAndTellsOnlyChanges) {
  std::vector<bool> changes;
  Connection listening = session.onPasswordMode().connect([&](bool on) { changes.push_back(on); });
  connectThroughDialog();
  EXPECT_FALSE(session.passwordMode());
  // FF FB 01 is WILL ECHO: the server takes over the echo, which the session reads as a password
  // prompt. FF FC 01, WONT ECHO, ends it.
  transport.raise(SocketEvent::Data, 0, "pass:\xFF\xFB\x01"s);
  EXPECT_TRUE(session.passwordMode());
  transport.raise(SocketEvent::Data, 0, "wrong\r\n\xFF\xFB\x01pass:"s);  // the retry announces it again
  EXPECT_TRUE(session.passwordMode());
  transport.raise(SocketEvent::Data, 0, "\xFF\xFC\x01\r\n"s);
  EXPECT_FALSE(session.passwordMode());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(shown(u8"guest登录成功!")) << "WONT ECHO still marks the login";
}

// The frame's items follow the open state the moment it changes: every change
// is announced once, and an attempt that leaves the session closed announces nothing.
TEST_F(SessionTest, TheOpenStateIsAnnouncedWhenItChanges) {
  std::vector<bool> announced;
  Connection listening = session.onOpenChanged().connect([&](bool open) {
    // Runs inside the notification, so a listener that asks the session for its state must already
    // get the new one.
    EXPECT_EQ(open, session.IsConnected()) << "announced before the state changed";
    announced.push_back(open);
  });
  // The steps share one session and depend on their order: the first two leave it closed, the
  // third opens it, the fourth closes it for the reconnect, and the last ends that connection.
  struct Step {
    const char* name;
    std::function<void()> run;
    std::vector<bool> announced;
  } steps[] = {
      {"dialog dismissed", [&] {
         login.confirm = false;
         session.ConnectToServer(false);
         login.confirm = true;
       }, {}},
      {"attempt cannot start", [&] {
         transport.nextStart = StartResult::Failed;
         session.ConnectToServer(false);
         transport.nextStart = StartResult::Started;
       }, {}},
      {"dialog confirmed", [&] { session.ConnectToServer(false); }, {true}},
      {"server hangs up", [&] { transport.raise(SocketEvent::Closed); }, {false}},
      {"reconnect thirty seconds later", [&] {
         session.ScheduleReconnect();
         scheduler.advance(30000);
       }, {true}},
      {"player disconnects twice", [&] {
         session.DisconnectCommand();
         session.DisconnectCommand();
       }, {false}},
  };
  for (const Step& step : steps) {
    announced.clear();
    step.run();
    EXPECT_EQ(announced, step.announced) << step.name;
  }
}

// What the terminal, the log and the triggers get of the unfinished end of a
// read, step by step: "<bytes" is a read, ">cmd" a command sent with its
// echo, "|" the server hanging up, "!" a receive error.
struct PartialCase {
  const char* name;
  std::vector<std::string> steps;
  std::string screen;                    // after the connection's own messages
  std::vector<std::string> triggers;     // without the disconnect message
  std::vector<std::string> logged;       // log lines that must be there
  std::vector<std::string> neverLogged;  // and pieces of lines that must not
};

// googletest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class PartialLines : public SessionTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(PartialLines, ReachEveryoneOnceAndWhole) {
  const PartialCase& c = GetParam();
  log.ToggleLogging();
  connectThroughDialog();
  terminal.interpreted.clear();
  triggers.clear();
  const std::string logPath = (dir.path() / "VelkoLog.txt").string();
  for (const std::string& step : c.steps) {
    if (step[0] == '<') transport.raise(SocketEvent::Data, 0, step.substr(1));
    if (step[0] == '>') session.SendCommand(step.substr(1), true);
    if (step[0] == '|') transport.raise(SocketEvent::Closed);
    if (step[0] == '!') transport.raise(SocketEvent::ReceiveError);
  }
  std::string shown = screen();
  const std::string bye = gbk(u8"与服务器的连接已经断开!");
  // Takes the closing message and its line end off the screen and its entry off the triggers, so
  // that the cases list only their own text. Cases that stay connected do not end this way and are
  // left alone.
  if (shown.size() >= bye.size() + 1 && shown.compare(shown.size() - bye.size() - 1, bye.size(), bye) == 0) {
    shown.resize(shown.size() - bye.size() - 1);
    ASSERT_FALSE(triggers.empty());
    triggers.pop_back();
  }
  EXPECT_EQ(shown, c.screen);
  EXPECT_EQ(triggers, c.triggers);
  std::ifstream in(logPath, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The line end on both sides proves a whole line: "two three" must not be found as a part of
  // something longer.
  for (const std::string& line : c.logged) EXPECT_NE(all.find("\r\n" + line + "\r\n"), std::string::npos) << line;
  for (const std::string& piece : c.neverLogged) EXPECT_EQ(all.find(piece), std::string::npos) << piece;
}

// In CutByARead the screen gets "two thr" and then the missing "ee", the triggers get "two thr"
// and later the whole "two three", and the log gets the whole line alone. In HeldAtTheHangUp the
// text ends in 0xD6, the first byte of a GBK pair, and must come out even though its second byte
// does not arrive. A colour code left over at a hang-up is dropped from the screen and makes no
// row, while one followed by another read goes in front of the next line.
INSTANTIATE_TEST_SUITE_P(
    Reads, PartialLines,
    ::testing::Values(
        // A line cut by a read: shown at once, then its row becomes the whole line.
        PartialCase{"CutByARead", {"<one\r\ntwo thr", "<ee\r\nfour\r\n"}, "one\ntwo three\nfour\n",
                    {"one", "two thr", "two three", "four"}, {"two three"}, {"two thr\r\n"}},
        PartialCase{"CutTwice", {"<a", "<b", "<c\r\n"}, "abc\n", {"a", "ab", "abc"}, {"abc"}, {"a\r\n", "ab\r\n"}},
        // A prompt that really ends where the read did stays as it was.
        PartialCase{"PromptThenItsLineEnd", {"<hp> ", "<\r\nnext\r\n"}, "hp> \nnext\n", {"hp> ", "next"},
                    {"hp> ", "next"}, {}},
        PartialCase{"PromptAnswered", {"<name: ", ">bob", "<pass: "}, "name: \n\033[1;31m>bob\033[0m\npass: ",
                    {"name: ", "pass: "}, {"name: ", "\033[1;31m>bob\033[0m"}, {"name: pass"}},
        // A read ending in a line end and a colour reset makes no empty row.
        PartialCase{"ColourAloneAtTheEnd", {"<tell\r\n\x1b[2;37;0m", "<say\r\n"}, "tell\n\x1b[2;37;0msay\n",
                    {"tell", "\x1b[2;37;0msay"}, {"tell", "\x1b[2;37;0msay"}, {}},
        // At a hang-up nothing held is lost, and a prompt is logged once.
        PartialCase{"HeldAtTheHangUp", {"<Goodbye \xd6", "|"}, "Goodbye \xd6\n", {"Goodbye \xd6"}, {"Goodbye \xd6"}, {}},
        PartialCase{"PromptAtTheHangUp", {"<> ", "|"}, "> \n", {"> "}, {"> "}, {}},
        PartialCase{"HeldAtAReceiveError", {"<Goodbye \xd6", "!"}, "Goodbye \xd6\n\xbd\xd3\xca\xd5\xb4\xed\xce\xf3!\n\n",
                    {"Goodbye \xd6", "\xbd\xd3\xca\xd5\xb4\xed\xce\xf3!\n"}, {"Goodbye \xd6"}, {}},
        PartialCase{"ColourAtTheHangUp", {"<bye\r\n\x1b[0m", "|"}, "bye\n", {"bye"}, {"bye"}, {}}),
    [](const ::testing::TestParamInfo<PartialCase>& info) { return std::string(info.param.name); });

// The triggers learn what they already had of a line that grows across
// reads, and nothing for a line that starts afresh.
TEST_F(SessionTest, TheTriggersKnowWhatTheyHadOfAGrowingLine) {
  connectThroughDialog();
  triggers.clear();
  offeredBefore.clear();
  // "c\r\n" completes abc. The \r\n that opens the fifth read only ends the "hp> " row, which is
  // not offered a second time, and "next" starts with nothing offered before.
  for (const char* read : {"a", "b", "c\r\n", "hp> ", "\r\nnext\r\n", "name: "}) transport.raise(SocketEvent::Data, 0, read);
  session.SendCommand("bob", true);
  transport.raise(SocketEvent::Data, 0, "pass: ");
  transport.raise(SocketEvent::Data, 0, "x\r\n");
  EXPECT_EQ(triggers, (std::vector<std::string>{"a", "ab", "abc", "hp> ", "next", "name: ", "pass: ", "pass: x"}));
  // "pass: " has an empty entry because the echoed bob ended the "name: " row; the x then grows
  // "pass: ", so that is what had been offered.
  EXPECT_EQ(offeredBefore, (std::vector<std::string>{"", "a", "ab", "", "", "", "", "pass: "}));
}

// A prompt that happens to end a full read waits only briefly for a read
// that never comes, then shows as any prompt does; a hang-up shows it at once.
TEST_F(SessionTest, APromptAtTheEndOfAFullReadShowsSoonAfter) {
  connectThroughDialog();
  const std::string rows(SessionReceiver::fullRead - 8, 'r');
  // fullRead - 8 r's with the last swapped for a line end, plus the 8 bytes of "choose: ", make
  // exactly fullRead bytes. A read of that size may have been cut, which is why its unfinished
  // tail is held.
  const std::string full = rows.substr(0, rows.size() - 1) + "\n" + "choose: ";
  ASSERT_EQ(full.size(), SessionReceiver::fullRead);
  triggers.clear();
  transport.raise(SocketEvent::Data, 0, full);
  EXPECT_EQ(triggers.size(), 1u) << "the prompt waits for the next read";
  scheduler.advance(Session::heldTailDelayMs);
  EXPECT_EQ(triggers.back(), "choose: ");
  EXPECT_TRUE(shown(u8"choose: "));

  transport.raise(SocketEvent::Data, 0, full);
  triggers.clear();
  // No time is advanced after the second full read: the hang-up itself has to release the held
  // prompt, ahead of the disconnect message.
  transport.raise(SocketEvent::Closed);
  ASSERT_FALSE(triggers.empty());
  EXPECT_EQ(triggers.front(), "choose: ");
}

// A trigger or the auto-login answering a prompt or the whole of a cut line:
// the line is on the screen before the answer's echo, and the answered
// prompt's row is not continued by the next read.
TEST_F(SessionTest, AnAnswerToAPartialOrCompletedLineComesAfterIt) {
  connectThroughDialog();
  terminal.interpreted.clear();
  // Replaces the fixture's recorder and answers from inside the callback, while the session is
  // still working on the read. "two thr" is offered first and matches nothing.
  session.lineConsumers().matchTriggers = [this](const std::string& line, int, std::string_view) {
    if (line == "two three") session.SendCommand("duck", true);
    if (line == "name: ") session.SendCommand("bob", true);
  };
  transport.raise(SocketEvent::Data, 0, "two thr");
  transport.raise(SocketEvent::Data, 0, "ee\r\n");
  transport.raise(SocketEvent::Data, 0, "name: ");
  transport.raise(SocketEvent::Data, 0, "pass: ");
  // The echo of duck follows the finished row. For "name: " the echo first ends the open row,
  // hence the \n before it, and "pass: " opens a new one.
  EXPECT_EQ(screen(), "two three\n\033[1;31m>duck\033[0m\nname: \n\033[1;31m>bob\033[0m\npass: ");
}

// The server holds its WONT ECHO back until the client has said DO ECHO, so
// the answers decide whether the secret ever ends; a new connection answers
// afresh whatever the last one agreed.
TEST_F(SessionTest, TheServersEchoIsAnsweredOnceAChangeOnEveryConnection) {
  // The first round ends with the server's echo agreed. If that carried over, the WILL ECHO of the
  // second round would count as a repeat and get no answer.
  for (int connection = 0; connection < 2; ++connection) {
    connectThroughDialog();
    transport.sent.clear();
    transport.raise(SocketEvent::Data, 0, "pass:\xFF\xFB\x01"s);
    EXPECT_EQ(transport.sent, "\xFF\xFD\x01"s) << "connection " << connection;
    transport.raise(SocketEvent::Data, 0, "\xFF\xFB\x01pass:"s);
    EXPECT_EQ(transport.sent, "\xFF\xFD\x01"s) << "a repeated WILL ECHO is not answered again";
    transport.raise(SocketEvent::Data, 0, "\xFF\xFC\x01\r\n"s);
    // DO ECHO, FF FD 01, was the answer to WILL; DONT ECHO, FF FE 01, answers WONT. `sent` adds up
    // over the reads, so each check lists the answers of the round so far.
    EXPECT_EQ(transport.sent, "\xFF\xFD\x01\xFF\xFE\x01"s) << "connection " << connection;
    transport.raise(SocketEvent::Data, 0, "pass:\xFF\xFB\x01"s);
    EXPECT_EQ(transport.sent, "\xFF\xFD\x01\xFF\xFE\x01\xFF\xFD\x01"s) << "connection " << connection;
  }
}

// A password prompt that dies with its connection must not mask the next one.
struct EchoResetCase {
  const char* name;
  // A plain function pointer, so the cases' lambdas cannot capture and get the session and
  // transport handed in.
  void (*end)(Session&, FakeTransport&);
};

class PasswordModeResets : public SessionTest, public ::testing::WithParamInterface<EchoResetCase> {};

TEST_P(PasswordModeResets, WhenTheConnectionEndsOrANewOneStarts) {
  std::vector<bool> changes;
  Connection listening = session.onPasswordMode().connect([&](bool on) { changes.push_back(on); });
  connectThroughDialog();
  transport.raise(SocketEvent::Data, 0, "pass:\xFF\xFB\x01"s);
  ASSERT_TRUE(session.passwordMode());
  GetParam().end(session, transport);
  EXPECT_FALSE(session.passwordMode());
  // Exactly one false for each way of ending, including the two cases that call ConnectToServer
  // while a connection is still open.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PasswordModeResets,
    ::testing::Values(EchoResetCase{"ServerCloses", [](Session&, FakeTransport& t) { t.raise(SocketEvent::Closed); }},
                      EchoResetCase{"ReceiveError", [](Session&, FakeTransport& t) { t.raise(SocketEvent::ReceiveError); }},
                      EchoResetCase{"PlayerDisconnects", [](Session& s, FakeTransport&) { s.DisconnectCommand(); }},
                      EchoResetCase{"DialogOpensANewConnection",
                                    [](Session& s, FakeTransport&) { s.ConnectToServer(false); }},
                      EchoResetCase{"SilentReconnect", [](Session& s, FakeTransport&) { s.ConnectToServer(true); }}),
    [](const ::testing::TestParamInfo<EchoResetCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ShowTextSetsDataArrived) {
  std::vector<std::string> arrived;
  session.lineConsumers().dataArrived = [&](const std::string& t) { arrived.push_back(t); };
  session.ShowText("note", true, true);
  EXPECT_EQ(arrived, (std::vector<std::string>{"note"}));
}

// The server learns the view's size when it asks and after every resize;
// the new connection asks again and is answered again.
TEST_F(SessionTest, WindowSizeGoesToTheServerWhenAskedAndAfterAResize) {
  TelnetOptions::WindowSize size{100, 40};
  // Captures size by reference, so the assignment further down is what the session reads at the
  // next resize.
  session.seams().windowSize = [&size] { return size; };
  connectThroughDialog();
  session.windowResized();
  EXPECT_EQ(transport.sent, "") << "not before the server asked for it";
  transport.raise(SocketEvent::Data, 0, "\xFF\xFD\x1F"s);
  // WILL for the option, then the size between FF FA 1F and FF F0 as two 16-bit numbers, high byte
  // first: 00 64 is 100 and 00 28 is 40.
  EXPECT_EQ(transport.sent, "\xFF\xFB\x1F\xFF\xFA\x1F\x00\x64\x00\x28\xFF\xF0"s);
  transport.sent.clear();
  size = {120, 50};
  session.windowResized();
  // The option is agreed already, so the resize sends the size alone: 00 78 is 120 and 00 32 is
  // 50.
  EXPECT_EQ(transport.sent, "\xFF\xFA\x1F\x00\x78\x00\x32\xFF\xF0"s);
  session.Disconnect();
  connectThroughDialog();
  transport.sent.clear();
  transport.raise(SocketEvent::Data, 0, "\xFF\xFD\x1F"s);
  // The WILL is sent again, which shows that the new connection started with nothing agreed.
  EXPECT_EQ(transport.sent, "\xFF\xFB\x1F\xFF\xFA\x1F\x00\x78\x00\x32\xFF\xF0"s);
}

TEST_F(SessionTest, ACorruptCompressedStreamSaysSoAndEndsTheConnection) {
  connectThroughDialog();
  // FF FB 56 offers compression and FF FA 56 FF F0 starts it, so the bytes after that are taken as
  // a zlib stream. The plain text there fails to unpack.
  transport.raise(SocketEvent::Data, 0, "hello\r\n\xFF\xFB\x56\xFF\xFA\x56\xFF\xF0not a zlib stream\r\n"s);
  EXPECT_TRUE(shown(u8"压缩数据出错，连接已断开。"));
  EXPECT_FALSE(session.IsConnected());
  EXPECT_EQ(screen().find("zlib"), std::string::npos);
  // The next connection reads plain text again.
  connectThroughDialog();
  transport.raise(SocketEvent::Data, 0, "plain again\r\n"s);
  EXPECT_NE(screen().find("plain again"), std::string::npos);
}

}  // namespace
}  // namespace velko
