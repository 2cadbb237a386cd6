/*
 * Turns a call on the object into a call of the script procedure it holds: invoke accepts id 0
 * alone and passes the arguments to the interpreter through the shared link.
 */
#include "automation/script/procedure_ref.h"

#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"

namespace velko::script {

ProcedureRef::ProcedureRef(const Procedure& proc, std::shared_ptr<InterpreterLink> link)
    : m_proc(proc), m_link(std::move(link)) {}

// Only the default member: the call itself.
int ProcedureRef::memberId(std::string_view lowerName) const {
  (void)lowerName;
  return -1;
}

Variant ProcedureRef::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (id != 0 || kind == InvokeKind::Put) raise(err::NoSuchMember);
  // A link whose interpreter is null ends in a script error here, before the pointer is used.
  if (!m_link->interpreter) raise(err::ObjectNotSet);
  return m_link->interpreter->callByReference(m_proc, args);
}

}  // namespace velko::script
