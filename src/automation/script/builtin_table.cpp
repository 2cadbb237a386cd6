/*
 * Finds built-in functions and constants by lower-case name and turns a constant's row into a
 * script value. Each of the two lookups has its own hash index, filled from the static rows on
 * first use and only read afterwards. The deadline check that long-running built-ins call also
 * lives here; it ends a run by throwing.
 */
#include "automation/script/builtin_table.h"

#include <string>
#include <unordered_map>

#include "automation/script/script_clock.h"
#include "automation/script/script_error.h"

namespace velko::script {

namespace {

// A row with a text is a string constant and its number is ignored; a row without one is numeric,
// except vbnullchar, which constantValue handles by name.
const ConstantEntry kConstants[] = {
    {"vbblack", 0x0, nullptr}, {"vbred", 0xFF, nullptr}, {"vbgreen", 0xFF00, nullptr},
    {"vbyellow", 0xFFFF, nullptr}, {"vbblue", 0xFF0000, nullptr}, {"vbmagenta", 0xFF00FF, nullptr},
    {"vbcyan", 0xFFFF00, nullptr}, {"vbwhite", 0xFFFFFF, nullptr},
    {"vbbinarycompare", 0, nullptr}, {"vbtextcompare", 1, nullptr}, {"vbdatabasecompare", 2, nullptr},
    {"vbgeneraldate", 0, nullptr}, {"vblongdate", 1, nullptr}, {"vbshortdate", 2, nullptr},
    {"vblongtime", 3, nullptr}, {"vbshorttime", 4, nullptr},
    {"vbsunday", 1, nullptr}, {"vbmonday", 2, nullptr}, {"vbtuesday", 3, nullptr}, {"vbwednesday", 4, nullptr},
    {"vbthursday", 5, nullptr}, {"vbfriday", 6, nullptr}, {"vbsaturday", 7, nullptr},
    {"vbfirstjan1", 1, nullptr}, {"vbfirstfourdays", 2, nullptr}, {"vbfirstfullweek", 3, nullptr},
    {"vbusesystem", 0, nullptr}, {"vbusesystemdayofweek", 0, nullptr},
    {"vbobjecterror", -2147221504LL, nullptr},
    {"vbokonly", 0, nullptr}, {"vbokcancel", 1, nullptr}, {"vbabortretryignore", 2, nullptr},
    {"vbyesnocancel", 3, nullptr}, {"vbyesno", 4, nullptr}, {"vbretrycancel", 5, nullptr},
    {"vbcritical", 16, nullptr}, {"vbquestion", 32, nullptr}, {"vbexclamation", 48, nullptr},
    {"vbinformation", 64, nullptr}, {"vbdefaultbutton1", 0, nullptr}, {"vbdefaultbutton2", 256, nullptr},
    {"vbdefaultbutton3", 512, nullptr}, {"vbdefaultbutton4", 768, nullptr},
    {"vbapplicationmodal", 0, nullptr}, {"vbsystemmodal", 4096, nullptr},
    {"vbok", 1, nullptr}, {"vbcancel", 2, nullptr}, {"vbabort", 3, nullptr}, {"vbretry", 4, nullptr},
    {"vbignore", 5, nullptr}, {"vbyes", 6, nullptr}, {"vbno", 7, nullptr},
    {"vbcr", 0, "\r"}, {"vbcrlf", 0, "\r\n"}, {"vbformfeed", 0, "\f"}, {"vblf", 0, "\n"},
    {"vbnewline", 0, "\r\n"}, {"vbnullchar", 0, nullptr}, {"vbnullstring", 0, ""}, {"vbtab", 0, "\t"},
    {"vbverticaltab", 0, "\v"},
    {"vbempty", 0, nullptr}, {"vbnull", 1, nullptr}, {"vbinteger", 2, nullptr}, {"vblong", 3, nullptr},
    {"vbsingle", 4, nullptr}, {"vbdouble", 5, nullptr}, {"vbcurrency", 6, nullptr}, {"vbdate", 7, nullptr},
    {"vbstring", 8, nullptr}, {"vbobject", 9, nullptr}, {"vberror", 10, nullptr}, {"vbboolean", 11, nullptr},
    {"vbvariant", 12, nullptr}, {"vbdataobject", 13, nullptr}, {"vbdecimal", 14, nullptr},
    {"vbbyte", 17, nullptr}, {"vbarray", 8192, nullptr},
    {"vbusedefault", -2, nullptr}, {"vbtrue", -1, nullptr}, {"vbfalse", 0, nullptr},
};

// The keys view the rows' own name strings and the values point at the rows, so the tables must
// live as long as the index.
template <typename Entry>
using Index = std::unordered_map<std::string_view, const Entry*>;

const Index<BuiltinEntry>& builtinIndex() {
  static const Index<BuiltinEntry> index = [] {
    Index<BuiltinEntry> map;
    // The spans are temporary, but &e addresses the row behind the span, so the stored pointers
    // stay good. emplace keeps the first row if two groups use the same name.
    for (auto group : {textBuiltins(), mathBuiltins(), dateBuiltins(), infoBuiltins(), formatBuiltins(), miscBuiltins()})
      for (const BuiltinEntry& e : group) map.emplace(e.name, &e);
    return map;
  }();
  return index;
}

const Index<ConstantEntry>& constantIndex() {
  static const Index<ConstantEntry> index = [] {
    Index<ConstantEntry> map;
    for (const ConstantEntry& e : kConstants) map.emplace(e.name, &e);
    return map;
  }();
  return index;
}

}  // namespace

// The match is exact, so a name with capitals finds nothing; nullptr tells the caller that the
// name is not a built-in.
const BuiltinEntry* findBuiltin(std::string_view lowerName) {
  auto it = builtinIndex().find(lowerName);
  return it == builtinIndex().end() ? nullptr : it->second;
}

const ConstantEntry* findConstant(std::string_view lowerName) {
  auto it = constantIndex().find(lowerName);
  return it == constantIndex().end() ? nullptr : it->second;
}

void checkDeadline(const BuiltinServices& services) {
  // A deadline of 0 or a missing clock means no limit. The comparison is strict: with a deadline
  // of 5000 the run goes on at 5000 and is aborted at 5001.
  if (services.deadlineMs > 0 && services.clock && services.clock->monotonicMs() > services.deadlineMs)
    throw ScriptAbort{AbortReason::TimeLimit, 0};
}

Variant constantValue(const ConstantEntry& entry) {
  // This has to come before the other tests: the row has no text, so it would otherwise become the
  // number 0. The length is given because a NUL inside a C string would end it.
  if (std::string_view(entry.name) == "vbnullchar") return Variant::string(std::string(1, '\0'));
  if (entry.text) return Variant::string(entry.text);
  return Variant::integral(entry.number);
}

}  // namespace velko::script
