/*
 * Connects the MudHost object of a script to the client. RunScript prepares the shared engine,
 * exposes this host to it and loads the text, showing a failure in the terminal. A member is
 * reached in two stages: memberId turns its lower-case name into an id, and invoke checks the
 * access kind and the arguments against that id's table row before calling the row's lambda. The
 * lambda converts the Variants and calls a public method. Those methods mostly forward to the
 * backend, while the two properties live in the host itself.
 */
#include "automation/script/script_host.h"

#include <algorithm>
#include <iterator>

#include "automation/script/script_engine_factory.h"
#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/text_codec.h"

namespace velko {

using script::InvokeKind;
using script::Variant;

namespace {

// Scripts cannot choose the pause, as the wait row accepts no arguments.
constexpr int kWaitMs = 1000;

using Args = std::vector<Variant>;
using MemberCall = Variant (*)(CScriptHost&, InvokeKind, Args&);

// The bounds count argument places, including ones passed as missing. The call is a plain function
// pointer, so a row's lambda cannot capture anything and gets the host as a parameter.
struct MemberRow {
  const char* name;  // lower case
  int minArgs;
  int maxArgs;
  MemberCall call;
};

// There is no bounds check here: invoke's minArgs test covers the required places, and an optional
// place has to pass given() first.
std::string textArg(const Args& a, std::size_t i) { return script::toText(a[i]); }
// An optional argument can be absent in two ways: the list ends before it, or its place holds a
// missing Variant.
bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].isMissing(); }

// The order is the dispatch order: row i has id i + 1.
const MemberRow kMembers[] = {
    {"textchanged", 0, 1,
     [](CScriptHost& h, InvokeKind k, Args& a) {
       // The comma operator runs the setter and then yields an Empty result; the lambdas of
       // methods without a value do the same. Reading a[0] relies on invoke having required
       // exactly one argument for a Put.
       if (k == InvokeKind::Put) return h.SetTextChanged(script::toBool(a[0])), Variant();
       return Variant::boolean(h.TextChanged());
     }},
    {"dataarrived", 0, 1,
     [](CScriptHost& h, InvokeKind k, Args& a) {
       if (k == InvokeKind::Put) return h.SetDataArrived(textArg(a, 0)), Variant();
       return Variant::string(h.DataArrived());
     }},
    // The echo flag may be left out (off), which players do.
    {"sendmsg", 1, 2,
     [](CScriptHost& h, InvokeKind, Args& a) {
       // The order of the && matters, as a[1] may not exist.
       return h.SendMsg(textArg(a, 0), given(a, 1) && script::toBool(a[1])), Variant();
     }},
    {"getlastline", 0, 0, [](CScriptHost& h, InvokeKind, Args&) { return Variant::string(h.GetLastLine()); }},
    {"setstatus", 1, 1, [](CScriptHost& h, InvokeKind, Args& a) { return h.SetStatus(textArg(a, 0)), Variant(); }},
    {"openme", 1, 1, [](CScriptHost& h, InvokeKind, Args& a) { return h.OpenMe(textArg(a, 0)), Variant(); }},
    {"closeme", 1, 1, [](CScriptHost& h, InvokeKind, Args& a) { return h.CloseMe(textArg(a, 0)), Variant(); }},
    {"loadme", 2, 2,
     [](CScriptHost& h, InvokeKind, Args& a) {
       return Variant::boolean(h.LoadMe(textArg(a, 0), script::toInteger(a[1])));
     }},
    {"expcmd", 1, 1, [](CScriptHost& h, InvokeKind, Args& a) { return h.ExpCmd(textArg(a, 0)), Variant(); }},
    {"disconn", 0, 0, [](CScriptHost& h, InvokeKind, Args&) { return h.Disconn(), Variant(); }},
    {"reconn", 0, 0, [](CScriptHost& h, InvokeKind, Args&) { return h.Reconn(), Variant(); }},
    {"runalias", 1, 1,
     [](CScriptHost& h, InvokeKind, Args& a) { return Variant::boolean(h.RunAlias(textArg(a, 0))); }},
    {"sendcmd", 1, 1, [](CScriptHost& h, InvokeKind, Args& a) { return h.SendCMD(textArg(a, 0)), Variant(); }},
    {"wait", 0, 0, [](CScriptHost& h, InvokeKind, Args&) { return h.Wait(), Variant(); }},
    {"gmcp", 1, 1, [](CScriptHost& h, InvokeKind, Args& a) { return h.Gmcp(textArg(a, 0)); }},
    {"sendgmcp", 1, 2,
     [](CScriptHost& h, InvokeKind, Args& a) {
       return Variant::boolean(h.SendGmcp(textArg(a, 0), given(a, 1) ? textArg(a, 1) : std::string()));
     }},
};

}  // namespace

// The backend, the interface and the clock are referenced, not owned, so they must outlive the
// host.
CScriptHost::CScriptHost(MudHostBackend& backend, UserInterface& ui, const script::ScriptClock* clock)
    : m_backend(backend), m_ui(ui), m_clock(clock) {}

void CScriptHost::RunScript(const std::string& text) {
  ScriptEngineFactory& engine = ScriptEngineFactory::Instance();
  script::ScriptEnvironment environment{&m_ui, m_clock, m_limits, m_programFolder};
  // A refused start reports its own line and returns before the engine is touched further, leaving
  // the script already running alone.
  if (!engine.InitializeScriptEngine(environment)) {
    m_backend.ShowText(gbk(u8"脚本错误: 已有脚本在运行, 这个脚本没有运行"), true, true);
    return;
  }
  // The name has to be exposed before LoadScript, or the text could not find MudHost.
  engine.AddExposedObjectPtr("MudHost", this);
  if (engine.LoadScript(text)) return;
  if (auto failure = engine.LastFailure()) m_backend.ShowText(script::formatFailure(*failure), true, true);
}

// The comparison is exact, so the caller must pass the name in lower case. The id is the row index
// plus one: "gmcp" is row 14 and gets 15, which equals kGmcp. The table and the MemberId enum
// therefore have to keep the same order; -1 means no such member.
int CScriptHost::memberId(std::string_view lowerName) const {
  auto it = std::find_if(std::begin(kMembers), std::end(kMembers),
                         [&](const MemberRow& row) { return lowerName == row.name; });
  return it == std::end(kMembers) ? -1 : static_cast<int>(it - std::begin(kMembers)) + 1;
}

Variant CScriptHost::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  // This also catches the -1 that memberId gives for an unknown name.
  if (id < 1 || id > static_cast<int>(std::size(kMembers))) script::raise(script::err::NoSuchMember);
  const MemberRow& row = kMembers[id - 1];
  bool property = id == kTextChanged || id == kDataArrived;
  // Assigning to a method, as in MudHost.Wait = 1, is an illegal assignment.
  if (kind == InvokeKind::Put && !property) script::raise(script::err::IllegalAssignment, row.name);
  auto count = static_cast<int>(args.size());
  // The 0 to 1 range in a property's row is too loose alone: a read takes no argument and a Put
  // exactly one, the new value.
  if (property && count != (kind == InvokeKind::Put ? 1 : 0)) script::raise(script::err::WrongArgumentCount, row.name);
  if (count < row.minArgs || count > row.maxArgs) script::raise(script::err::WrongArgumentCount, row.name);
  // A missing place still counts in args.size(), so SendMsg with only its second argument has a
  // count of 2 and passes the range test, but is refused here for the absent text.
  for (int i = 0; i < row.minArgs; ++i)
    if (args[static_cast<std::size_t>(i)].isMissing()) script::raise(script::err::WrongArgumentCount, row.name);
  return row.call(*this, kind, args);
}

void CScriptHost::SendMsg(const std::string& text, bool echo) { m_backend.SendCommand(text, echo); }

std::string CScriptHost::GetLastLine() const { return m_backend.LastLine(); }

void CScriptHost::SetStatus(const std::string& text) { m_backend.SetStatusPaneText(text); }

// The words are compared exactly: "TIME" does nothing.
void CScriptHost::OpenMe(const std::string& what) {
  if (what == "time") m_backend.StartTimers();
  else if (what == "explain") m_backend.SetSyntaxEnabled(true);
  else if (what == "trigger") m_backend.SetTriggersEnabled(true);
}

// Takes the same three words as OpenMe, so a word added to one needs its counterpart in the other.
void CScriptHost::CloseMe(const std::string& what) {
  if (what == "time") m_backend.StopTimers();
  else if (what == "explain") m_backend.SetSyntaxEnabled(false);
  else if (what == "trigger") m_backend.SetTriggersEnabled(false);
}

// The answer says whether the file exists; the loaders' own results are not passed on.
bool CScriptHost::LoadMe(const std::string& path, std::int16_t kind) {
  if (!m_backend.FileExists(path)) return false;
  switch (kind) {
    case 0: m_backend.LoadTriggerFile(path); break;
    case 1: m_backend.LoadTimerFile(path); break;
    case 2: m_backend.LoadAliasFile(path); break;
    default: break;  // other kinds load nothing and still answer true
  }
  return true;
}

void CScriptHost::ExpCmd(const std::string& command) { m_backend.RunClientCommand(command); }

void CScriptHost::Disconn() { m_backend.RunClientCommand("#disconnect"); }

void CScriptHost::Reconn() { m_backend.RunClientCommand("#reconnect"); }

bool CScriptHost::RunAlias(const std::string& name) { return m_backend.RunAlias(name); }

// A number that is a whole Long is a Long, as scripts compare it with "=".
Variant CScriptHost::Gmcp(const std::string& path) const {
  const GmcpValue value = m_backend.ReadGmcp(path);
  switch (value.kind) {
    case GmcpValue::Kind::Missing: return Variant();
    case GmcpValue::Kind::Null: return Variant::null();
    case GmcpValue::Kind::Boolean: return Variant::boolean(value.boolean);
    case GmcpValue::Kind::Number:
      // The range test comes first because converting an out-of-range double to int32 is
      // undefined; NaN fails it too. So 100.0 becomes the Long 100, while 2.5 truncates to 2,
      // differs, and stays a Double, as does 3000000000.
      if (value.number >= -2147483648.0 && value.number <= 2147483647.0 &&
          value.number == static_cast<double>(static_cast<std::int32_t>(value.number))) {
        return Variant::longValue(static_cast<std::int32_t>(value.number));
      }
      return Variant::number(value.number);
    case GmcpValue::Kind::Text:
    case GmcpValue::Kind::Structure: return Variant::string(value.text);
  }
  return Variant();
}

bool CScriptHost::SendGmcp(const std::string& package, const std::string& json) {
  return m_backend.SendGmcp(package, json);
}

void CScriptHost::SendCMD(const std::string& commands) { m_backend.QueueCommandString(commands); }

void CScriptHost::Wait() { m_backend.Wait(kWaitMs); }

}  // namespace velko
