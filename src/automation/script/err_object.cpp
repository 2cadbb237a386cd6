/*
 * Holds the number, description and source of one error and lets a script read, set, clear or
 * raise it. Script calls come through memberId and invoke, while record() fills the same fields
 * from a ScriptError. Number 0 is the cleared state.
 */
#include "automation/script/err_object.h"

#include <algorithm>
#include <iterator>

#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"
#include "common/text_codec.h"

namespace velko::script {

namespace {

enum Member { Number = 0, Description, Source, Clear, Raise, HelpFile, HelpContext };

struct MemberRow {
  const char* name;
  Member id;
};

const MemberRow kMembers[] = {{"number", Number}, {"description", Description}, {"source", Source},
                              {"clear", Clear},   {"raise", Raise},             {"helpfile", HelpFile},
                              {"helpcontext", HelpContext}};

}  // namespace

int ErrObject::memberId(std::string_view lowerName) const {
  auto it = std::find_if(std::begin(kMembers), std::end(kMembers),
                         [&](const MemberRow& row) { return lowerName == row.name; });
  return it == std::end(kMembers) ? -1 : it->id;
}

Variant ErrObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  // An argument can be absent in two ways, past the end of the list or skipped, as the source is
  // in Err.Raise 5, , "text".
  auto given = [&](std::size_t i) { return i < args.size() && !args[i].isMissing(); };
  if (kind == InvokeKind::Put) {
    if (args.size() != 1) raise(err::WrongArgumentCount);
    switch (id) {
      case Number: m_number = toLong(args[0]); return {};
      case Description: m_description = toText(args[0]); return {};
      case Source: m_source = toText(args[0]); return {};
      case HelpFile:
      // Assignments to the help members are accepted but not kept; reading them gives fixed
      // values.
      case HelpContext: return {};
      default: raise(err::IllegalAssignment);
    }
  }
  switch (id) {
    case Number: return Variant::longValue(m_number);
    case Description: return Variant::string(m_description);
    case Source: return Variant::string(m_source);
    case HelpFile: return Variant::string("");
    case HelpContext: return Variant::integer(0);
    case Clear: clear(); return {};
    case Raise: {
      if (!given(0)) raise(err::WrongArgumentCount);
      // Negative numbers are allowed: vbObjectError + n is how scripts number their own.
      int number = mapRaisedNumber(toLong(args[0]));
      // Zero is what clear() leaves in the number, so it cannot be raised as an error. The test
      // follows the mapping and so covers its result.
      if (number == 0) raise(err::InvalidCall);
      // Without a description the text belonging to the number is used.
      std::string description = given(2) ? toText(args[2]) : errorDescription(number);
      ScriptError error(number, description, 0);
      if (given(1)) error.source = toText(args[1]);
      // Throwing leaves this object's fields as they were; record() is what copies an error in.
      throw error;
    }
  }
  raise(err::NoSuchMember);
}

void ErrObject::record(const ScriptError& error) {
  m_number = error.number;
  m_description = error.description;
  // An error that names no source gets the runtime's own name, converted to GBK.
  m_source = error.source.empty() ? gbk(u8"Microsoft VBScript 运行时错误") : error.source;
}

void ErrObject::clear() {
  m_number = 0;
  m_description.clear();
  m_source.clear();
}

}  // namespace velko::script
