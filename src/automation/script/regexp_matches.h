#pragma once
// What RegExp.Execute gives: a Matches collection of Match objects, each with
// its SubMatches. All are read-only snapshots of one run over one text.

#include <memory>
#include <string>
#include <vector>

#include "automation/script/script_object.h"
#include "automation/script/variant.h"

namespace velko::script {

// Values a collection lists by 0-based index, Item being the default member.
class ListObject : public ScriptObject {
 public:
  ListObject(std::string typeName, std::vector<Variant> items) : m_typeName(std::move(typeName)), m_items(std::move(items)) {}
  std::string typeName() const override { return m_typeName; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;
  bool enumerate(std::vector<Variant>& items) const override;

 private:
  std::string m_typeName;
  std::vector<Variant> m_items;
};

class MatchObject : public ScriptObject {
 public:
  MatchObject(std::string value, std::int32_t firstIndex, std::int32_t length, std::vector<Variant> subMatches);
  std::string typeName() const override { return "IMatch2"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

 private:
  std::string m_value;
  std::int32_t m_firstIndex, m_length;
  std::shared_ptr<ListObject> m_subMatches;
};

}  // namespace velko::script
