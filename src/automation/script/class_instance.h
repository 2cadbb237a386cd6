#pragma once
// An object of a class the script declares (Class ... End Class): its fields
// and the class it belongs to. Its members run in the interpreter that made
// it, reached through a link that interpreter clears when it goes, so an
// object that outlives it fails cleanly instead of calling into nothing.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "automation/script/script_object.h"
#include "automation/script/syntax_tree.h"

namespace velko::script {

class ScriptInterpreter;

// A variable: its value, or for a ByRef parameter the caller's variable.
struct VariableSlot {
  Variant value;
  Variant* ref = nullptr;
  bool isConst = false;
  bool isReturn = false;  // the result variable of the running function
  Variant& get() { return ref ? *ref : value; }
};

struct InterpreterLink {
  ScriptInterpreter* interpreter = nullptr;
};

class ClassInstance : public ScriptObject, public std::enable_shared_from_this<ClassInstance> {
 public:
  ClassInstance(const ClassDecl& decl, std::shared_ptr<InterpreterLink> link);

  const ClassDecl& decl() const { return m_decl; }
  VariableSlot& field(std::size_t index) { return m_fields[index]; }

  // ScriptObject: the public members, for callers outside the class.
  std::string typeName() const override { return m_decl.name; }
  // Its members' statements look at the clock themselves.
  bool mayWait() const override { return false; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;

 private:
  const ClassDecl& m_decl;
  std::shared_ptr<InterpreterLink> m_link;
  std::deque<VariableSlot> m_fields;
};

}  // namespace velko::script
