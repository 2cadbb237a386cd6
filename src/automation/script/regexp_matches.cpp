/*
 * Answers member lookups and reads on the results of a regular expression run. memberId maps a
 * lower-case name to the id that invoke expects, and id 0 is the default member in both classes.
 * MatchObject keeps its groups in a ListObject, so matches and submatches follow one index rule.
 */
#include "automation/script/regexp_matches.h"

#include "automation/script/script_error.h"
#include "automation/script/variant_ops.h"

namespace velko::script {

int ListObject::memberId(std::string_view lowerName) const {
  if (lowerName == "item") return 0;
  if (lowerName == "count") return 1;
  return -1;
}

Variant ListObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  // Tested before the id, so writing to an unknown member gives IllegalAssignment too, not
  // NoSuchMember.
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  if (id == 1) return Variant::longValue(static_cast<std::int32_t>(m_items.size()));
  if (id != 0) raise(err::NoSuchMember);
  if (args.size() != 1) raise(err::WrongArgumentCount);
  std::int32_t i = toLong(args[0]);
  // With 3 items the indexes 0 to 2 pass, while -1 and 3 raise InvalidCall.
  if (i < 0 || static_cast<std::size_t>(i) >= m_items.size()) raise(err::InvalidCall);
  return m_items[static_cast<std::size_t>(i)];
}

bool ListObject::enumerate(std::vector<Variant>& items) const {
  // Replaces whatever the caller's vector held with a copy of the list, so m_items stays as it
  // was.
  items = m_items;
  return true;
}

MatchObject::MatchObject(std::string value, std::int32_t firstIndex, std::int32_t length, std::vector<Variant> subMatches)
    : m_value(std::move(value)), m_firstIndex(firstIndex), m_length(length),
      m_subMatches(std::make_shared<ListObject>("ISubMatches", std::move(subMatches))) {}

int MatchObject::memberId(std::string_view lowerName) const {
  if (lowerName == "value") return 0;
  if (lowerName == "firstindex") return 1;
  if (lowerName == "length") return 2;
  if (lowerName == "submatches") return 3;
  return -1;
}

Variant MatchObject::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (kind == InvokeKind::Put) raise(err::IllegalAssignment);
  // m.SubMatches(0): the index goes to the collection's Item.
  if (id == 3 && !args.empty()) return m_subMatches->invoke(0, InvokeKind::Get, args);
  // From here on an argument is an error for every id, an unknown one included.
  if (!args.empty()) raise(err::WrongArgumentCount);
  switch (id) {
    case 0: return Variant::string(m_value);
    case 1: return Variant::longValue(m_firstIndex);
    case 2: return Variant::longValue(m_length);
    case 3: return Variant::object(m_subMatches);
    default: raise(err::NoSuchMember);
  }
}

}  // namespace velko::script
