// MudHost as scripts see it: the fourteen members, found without regard to
// case, acting on a recording backend; RunScript and its error report.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "automation/script/script_engine_factory.h"
#include "automation/script/script_host.h"
#include "common/text_codec.h"
#include "support/recording_ui.h"

namespace velko::test {
namespace {

// Drives CScriptHost with short scripts and checks what reaches its two partners: a backend that
// writes its calls down as lines of text, and a recording user interface that keeps the MsgBox
// texts. Scripts go in as GBK, and the recorded lines are turned back into UTF-8 so that
// expectations can be plain source text. run clears the old lines, runs one script and returns the
// new ones, but leaves the messages of the user interface alone. Error reports arrive through
// ShowText, so they stand in the same list, behind the calls made before the failure.
class RecordingBackend : public MudHostBackend {
 public:
  void SendCommand(const std::string& text, bool echo) override { log("send " + text + (echo ? " echo" : "")); }
  std::string LastLine() const override { return lastLine; }
  void SetStatusPaneText(const std::string& text) override { log("status " + text); }
  void StartTimers() override { log("timers on"); }
  void StopTimers() override { log("timers off"); }
  void SetSyntaxEnabled(bool on) override { log(on ? "syntax on" : "syntax off"); }
  void SetTriggersEnabled(bool on) override { log(on ? "triggers on" : "triggers off"); }
  // Leaves no line in calls, like LastLine and ReadGmcp, so the expected lists hold actions and
  // not questions.
  bool FileExists(const std::string& path) const override { return files.count(path) > 0; }
  // The comma operator records the call and then answers true, so loading never fails here.
  bool LoadTriggerFile(const std::string& path) override { return log("load trg " + path), true; }
  bool LoadTimerFile(const std::string& path) override { return log("load tm " + path), true; }
  bool LoadAliasFile(const std::string& path) override { return log("load cmd " + path), true; }
  void RunClientCommand(const std::string& text) override { log("client " + text); }
  // The attempt is logged even for an unknown alias, so a test sees the call and its answer
  // separately.
  bool RunAlias(const std::string& name) override {
    log("alias " + name);
    return aliases.count(name) > 0;
  }
  void QueueCommandString(const std::string& text) override { log("queue " + text); }
  void Wait(int ms) override {
    log("wait " + std::to_string(ms));
    // The hook runs after the log line and while the script is still inside Wait, so whatever it
    // causes is recorded behind the wait.
    if (onWait) onWait();
  }
  void ShowText(const std::string& text, bool newline, bool flush) override {
    // A flag adds its word only when set; an error report is recognised by both, nl and flush.
    log("show " + text + (newline ? " nl" : "") + (flush ? " flush" : ""));
  }

  GmcpValue ReadGmcp(const std::string& path) const override {
    auto found = gmcp.find(path);
    // A path that is not in the map gives a default GmcpValue, which the script sees as Empty.
    return found == gmcp.end() ? GmcpValue{} : found->second;
  }
  bool SendGmcp(const std::string& package, const std::string& json) override {
    // Empty JSON adds nothing, so a bare message is logged without a trailing space.
    log("gmcp " + package + (json.empty() ? "" : " " + json));
    return gmcpAgreed;
  }

  void log(const std::string& gbkText) { calls.push_back(gbkToUtf8(gbkText)); }

  std::vector<std::string> calls;  // UTF-8
  std::string lastLine;
  std::set<std::string> files;
  std::set<std::string> aliases;
  std::function<void()> onWait;
  std::map<std::string, GmcpValue> gmcp;
  bool gmcpAgreed = true;
};

class ScriptHostTest : public ::testing::Test {
 protected:
  // Returns a copy, so a later run can clear the list without changing an earlier result.
  std::vector<std::string> run(const std::string& utf8Script) {
    backend.calls.clear();
    host.RunScript(utf8ToGbk(utf8Script));
    return backend.calls;
  }

  RecordingBackend backend;
  RecordingUserInterface ui;
  // Must stay below backend and ui: members are built in the order of declaration, and both are
  // handed to this constructor.
  CScriptHost host{backend, ui};
};

using Calls = std::vector<std::string>;

TEST_F(ScriptHostTest, ExampleScriptOfTheEditorRunsAgainstTheClient) {
  // The host deals in GBK, so the line and the alias name are converted before they are stored.
  backend.lastLine = gbk(u8"你吃了一个包子。");
  backend.aliases = {gbk(u8"吃东西")};
  std::string example =
      "MudHost.CloseMe \"explain\"\r\nMudHost.CloseMe \"trigger\"\r\nMudHost.RunAlias \"吃东西\"\r\n"
      "MudHost.SendMsg \"look\",1\r\n\tMsgBox MudHost.GetLastLine\r\nMudHost.ExpCmd \"#disconnect\"\r\n"
      "MsgBox \"哈哈，你已经断线了\"\r\nMudHost.Reconn\r\nMsgBox \"30秒后就可以重新连接了!\"";
  // MsgBox goes to the user interface and leaves no line here. Reconn has no backend call of its
  // own: it becomes the client command #reconnect.
  EXPECT_EQ(run(example), (Calls{"syntax off", "triggers off", "alias 吃东西", "send look echo",
                                 "client #disconnect", "client #reconnect"}));
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"你吃了一个包子。"), gbk(u8"哈哈，你已经断线了"),
                                                     gbk(u8"30秒后就可以重新连接了!")}));
}

struct MemberCase {
  const char* script;
  std::vector<std::string> calls;
};

void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.script; }

// The fixture comes from ScriptHostTest; WithParamInterface adds just the parameter, so the two
// can be combined without a second Test base.
class ScriptHostMemberTest : public ScriptHostTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(ScriptHostMemberTest, CallsTheBackend) {
  // LoadMe loads only files that the backend says exist, so the names used in the cases have to be
  // listed.
  backend.files = {"a.trg", "b.tm", "c.cmd", "d.x"};
  backend.aliases = {"eat"};
  EXPECT_EQ(run(GetParam().script), GetParam().calls);
}

// SendMsg echoes for 1 or True, and not for 0 or a missing argument. Member names ignore case, but
// the words given to OpenMe and CloseMe do not: TIME, Trigger and other do nothing and raise no
// error. LoadMe chooses by number: 0 for triggers, 1 for timers, 2 for aliases. SendCMD passes its
// string on in one piece, semicolons included.
INSTANTIATE_TEST_SUITE_P(Members, ScriptHostMemberTest, ::testing::Values(
    MemberCase{"MudHost.SendMsg \"look\", 0", {"send look"}},
    MemberCase{"MudHost.SendMsg \"look\", True", {"send look echo"}},
    MemberCase{"MudHost.SendMsg \"look\"", {"send look"}},
    MemberCase{"mudhost.sendmsg \"n\", 1 : MUDHOST.SENDMSG \"s\", 0", {"send n echo", "send s"}},
    MemberCase{"MudHost.SetStatus \"气血 100\"", {"status 气血 100"}},
    MemberCase{"MudHost.OpenMe \"time\" : MudHost.CloseMe \"time\"", {"timers on", "timers off"}},
    MemberCase{"MudHost.OpenMe \"explain\" : MudHost.OpenMe \"trigger\"", {"syntax on", "triggers on"}},
    MemberCase{"MudHost.OpenMe \"TIME\" : MudHost.CloseMe \"Trigger\" : MudHost.OpenMe \"other\"", {}},
    MemberCase{"MudHost.LoadMe \"a.trg\", 0 : MudHost.LoadMe \"b.tm\", 1 : MudHost.LoadMe \"c.cmd\", 2",
               {"load trg a.trg", "load tm b.tm", "load cmd c.cmd"}},
    MemberCase{"MudHost.ExpCmd \"#reconnect\" : MudHost.Disconn : MudHost.Reconn",
               {"client #reconnect", "client #disconnect", "client #reconnect"}},
    MemberCase{"MudHost.SendCMD \"n;#3 e;#wa 500;look\"", {"queue n;#3 e;#wa 500;look"}},
    MemberCase{"MudHost.Wait", {"wait 1000"}},
    MemberCase{"Call MudHost.Wait()", {"wait 1000"}},
    MemberCase{"If MudHost.RunAlias(\"nothere\") Then MudHost.SendMsg \"yes\", 0",
               {"alias nothere"}},
    MemberCase{"If MudHost.RunAlias(\"eat\") Then MudHost.SendMsg \"yes\", 0", {"alias eat", "send yes"}}));

struct ResultCase {
  const char* expression;
  const char* expected;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.expression; }

class ScriptHostResultTest : public ScriptHostTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ScriptHostResultTest, AnswersTheScript) {
  backend.files = {"a.trg", "d.x"};
  backend.lastLine = "hp 100";
  host.SetDataArrived(gbk(u8"你向北走去。"));
  // MsgBox turns the value into text, so a Boolean is expected as True or False.
  run(std::string("MsgBox ") + GetParam().expression);
  // Stops here because the next line needs the first message. If the script failed, no box was
  // shown, and the last backend call, its error report, explains why.
  ASSERT_EQ(ui.messages().size(), 1u) << (backend.calls.empty() ? "" : backend.calls.back());
  EXPECT_EQ(gbkToUtf8(ui.messages()[0]), GetParam().expected);
}

// Len gives 6 for a sentence of six characters, although it takes twelve bytes in GBK. LoadMe with
// kind 5 answers True because d.x exists: the answer does not mean that something was loaded.
INSTANTIATE_TEST_SUITE_P(Results, ScriptHostResultTest, ::testing::Values(
    ResultCase{"MudHost.GetLastLine", "hp 100"},
    ResultCase{"MudHost.DataArrived", "你向北走去。"},
    ResultCase{"Len(MudHost.DataArrived)", "6"},
    ResultCase{"MudHost.LoadMe(\"missing.trg\", 0)", "False"},
    ResultCase{"MudHost.LoadMe(\"a.trg\", 0)", "True"},
    ResultCase{"MudHost.LoadMe(\"d.x\", 5)", "True"},
    ResultCase{"MudHost.RunAlias(\"nothere\")", "False"},
    ResultCase{"MudHost.TextChanged", "False"},
    ResultCase{"TypeName(MudHost)", "CScriptHost"}));

TEST_F(ScriptHostTest, LoadMeOfAnUnknownKindLoadsNothing) {
  backend.files = {"d.x"};
  // Here the file exists and only the kind is unknown; in the next line the kind is known and the
  // file is missing.
  EXPECT_EQ(run("x = MudHost.LoadMe(\"d.x\", 5)"), Calls{});
  EXPECT_EQ(run("x = MudHost.LoadMe(\"nope\", 0)"), Calls{});
}

TEST_F(ScriptHostTest, PropertiesAreWrittenByScripts) {
  // These values live in the host and not in the engine, so they can still be read after the run,
  // unlike a script's variables.
  run("MudHost.DataArrived = \"自己写的\" : MudHost.TextChanged = True");
  EXPECT_EQ(host.DataArrived(), gbk(u8"自己写的"));
  EXPECT_TRUE(host.TextChanged());
  run("MudHost.TextChanged = False");
  EXPECT_FALSE(host.TextChanged());
}

TEST_F(ScriptHostTest, MembersHaveTheirDispatchIds) {
  // The order is the test: a name's id is its index plus one, so wait is 14 and gmcp is 15. A name
  // put in the middle would shift the ids expected for those behind it.
  const char* names[] = {"textchanged", "dataarrived", "sendmsg", "getlastline", "setstatus",
                         "openme", "closeme", "loadme", "expcmd", "disconn",
                         "reconn", "runalias", "sendcmd", "wait", "gmcp", "sendgmcp"};
  // The bound has to grow with the list, or an added name would go unchecked.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(host.memberId(names[i]), i + 1) << names[i];
  // -1 marks an unknown name; a script that calls it gets error 438.
  EXPECT_EQ(host.memberId("quit"), -1);
}

// Each kind of GMCP value reaches the script as the Variant it compares
// with; a path with nothing there is Empty; SendGmcp answers whether it went.
TEST_F(ScriptHostTest, GmcpValuesAndMessages) {
  using K = GmcpValue::Kind;
  // After the kind come the Boolean, the number and the text, and each value fills the one that
  // its kind uses.
  backend.gmcp["Char.Vitals.hp"] = {K::Number, false, 95, ""};
  backend.gmcp["Char.Vitals.ratio"] = {K::Number, false, 0.5, ""};
  backend.gmcp["Char.Vitals.name"] = {K::Text, false, 0, gbk(u8"阿丽")};
  backend.gmcp["Room.Info.dark"] = {K::Boolean, true, 0, ""};
  backend.gmcp["Room.Info.x"] = {K::Null, false, 0, ""};
  backend.gmcp["Room.Info.exits"] = {K::Structure, false, 0, R"(["n"])"};
  run("MudHost.SendMsg TypeName(MudHost.Gmcp(\"Char.Vitals.hp\")) & \" \" & (MudHost.Gmcp(\"Char.Vitals.hp\") = 95)\r\n"
      "MudHost.SendMsg TypeName(MudHost.Gmcp(\"Char.Vitals.ratio\"))\r\n"
      "MudHost.SendMsg MudHost.Gmcp(\"Char.Vitals.name\") & MudHost.Gmcp(\"Room.Info.exits\")\r\n"
      "MudHost.SendMsg TypeName(MudHost.Gmcp(\"Room.Info.dark\")) & IsNull(MudHost.Gmcp(\"Room.Info.x\"))\r\n"
      "MudHost.SendMsg IsEmpty(MudHost.Gmcp(\"No.Such\"))\r\n"
      "MudHost.SendMsg MudHost.SendGmcp(\"Core.Ping\") & MudHost.SendGmcp(\"Comm.Say\", \"{}\")");
  // 95 arrives as a Long and 0.5 as a Double although both are stored as numbers, and a structure
  // arrives as its JSON text. The two gmcp lines come before send TrueTrue because arguments are
  // evaluated before the outer SendMsg is called.
  EXPECT_EQ(backend.calls, (Calls{"send Long True", "send Double", "send 阿丽[\"n\"]", "send BooleanTrue",
                                  "send True", "gmcp Core.Ping", "gmcp Comm.Say {}", "send TrueTrue"}));
}

struct FailureCase {
  const char* script;
  const char* report;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.script; }

class ScriptHostFailureTest : public ScriptHostTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScriptHostFailureTest, ReportsOneTerminalLine) {
  Calls calls = run(GetParam().script);
  // Calling back() on an empty vector is undefined, so a script that reported nothing must stop
  // the test here.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::string("show ") + GetParam().report + " nl flush");
}

// A report gives the number, the message, the member in lower case if one is involved, then the
// line and its source. Too few arguments give 450 and assigning to a method gives 501. MudHost + 1
// gives 438 without a member name, since the object has no value to add.
INSTANTIATE_TEST_SUITE_P(Failures, ScriptHostFailureTest, ::testing::Values(
    FailureCase{"MudHost.Quit", "脚本错误 438: 对象不支持此属性或方法: 'quit' (第 1 行: MudHost.Quit)"},
    FailureCase{"MudHost.LoadMe \"a\"", "脚本错误 450: 错误的参数个数或无效的参数属性值: 'loadme' (第 1 行: MudHost.LoadMe \"a\")"},
    FailureCase{"MudHost.SendMsg", "脚本错误 450: 错误的参数个数或无效的参数属性值: 'sendmsg' (第 1 行: MudHost.SendMsg)"},
    FailureCase{"MudHost.Wait = 1", "脚本错误 501: 非法赋值: 'wait' (第 1 行: MudHost.Wait = 1)"},
    FailureCase{"x = MudHost + 1", "脚本错误 438: 对象不支持此属性或方法 (第 1 行: x = MudHost + 1)"},
    FailureCase{"MudHost.SendMsg \"a\" 1", "脚本错误 1025: 缺少语句结束 (第 1 行: MudHost.SendMsg \"a\" 1)"}));

TEST_F(ScriptHostTest, ErrorAfterHostCallsKeepsWhatWasDone) {
  EXPECT_EQ(run("MudHost.SendMsg \"n\", 0\nx = 1 / 0\nMudHost.SendMsg \"s\", 0"),
            (Calls{"send n", "show 脚本错误 11: 被零除 (第 2 行: x = 1 / 0) nl flush"}));
}

TEST_F(ScriptHostTest, StatementLimitIsReported) {
  // The first value is the statement limit that the report quotes; the loop below has no exit, so
  // only a limit can end it.
  host.setLimits({1000, 0, 50});
  Calls calls = run("Do\nLoop");
  ASSERT_EQ(calls.size(), 1u);
  // rfind from position 0 can match only at the start, so this checks the beginning and leaves the
  // rest of the report open.
  EXPECT_EQ(calls[0].rfind("show 脚本错误: 脚本执行的语句超过 1000 条, 已被停止", 0), 0u) << calls[0];
}

TEST_F(ScriptHostTest, ScriptStartedWhileOneRunsIsRefused) {
  // Wait pumps events; a second run started from them must not replace the engine.
  backend.onWait = [this] { host.RunScript("MudHost.SendMsg \"inner\", 0"); };
  // The hook starts the inner script during Wait. It is refused with a report and sends nothing,
  // and the outer script then carries on with its own command.
  Calls calls = run("MudHost.Wait\nMudHost.SendMsg \"outer\", 0");
  EXPECT_EQ(calls, (Calls{"wait 1000", "show 脚本错误: 已有脚本在运行, 这个脚本没有运行 nl flush", "send outer"}));
  backend.onWait = nullptr;
  // The refused start must not leave the factory marked as running, or the next script would be
  // turned away as well.
  EXPECT_FALSE(ScriptEngineFactory::Instance().IsRunning());
  EXPECT_EQ(run("MudHost.SendMsg \"again\", 0"), Calls{"send again"});
}

TEST_F(ScriptHostTest, EachRunStartsAFreshEngine) {
  run("x = 5");
  // run does not clear the user interface, so this makes sure that the message counted below
  // belongs to the second script.
  ui.calls.clear();
  run("MsgBox IsEmpty(x)");
  ASSERT_EQ(ui.messages().size(), 1u);
  // x was 5 in the first run; a kept engine would answer False.
  EXPECT_EQ(ui.messages()[0], "True");
}

}  // namespace
}  // namespace velko::test
