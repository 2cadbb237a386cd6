#pragma once
// What GetRef gives: an object that calls a Sub or Function of the script
// when it is called itself (Set f = GetRef("Name"): f 1, 2).

#include <memory>

#include "automation/script/class_instance.h"
#include "automation/script/script_object.h"

namespace velko::script {

struct Procedure;

class ProcedureRef : public ScriptObject {
 public:
  ProcedureRef(const Procedure& proc, std::shared_ptr<InterpreterLink> link);
  std::string typeName() const override { return "Object"; }
  int memberId(std::string_view lowerName) const override;
  Variant invoke(int id, InvokeKind kind, std::vector<Variant>& args) override;
  bool takesObjectArguments() const override { return true; }

 private:
  const Procedure& m_proc;
  std::shared_ptr<InterpreterLink> m_link;
};

}  // namespace velko::script
