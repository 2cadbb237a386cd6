/*
 * Offers a script class's public members to callers outside it by number, and hands each call to
 * the interpreter through the shared link.
 */
#include "automation/script/class_instance.h"

#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"

namespace velko::script {

ClassInstance::ClassInstance(const ClassDecl& decl, std::shared_ptr<InterpreterLink> link)
    : m_decl(decl), m_link(std::move(link)), m_fields(decl.fields.size()) {}

int ClassInstance::memberId(std::string_view lowerName) const {
  auto it = m_decl.memberByLower.find(std::string(lowerName));
  // A private member is reported as unknown. Ids are the index plus 1, so index 0 becomes 1.
  if (it == m_decl.memberByLower.end() || !m_decl.members[it->second].isPublic) return -1;
  return static_cast<int>(it->second) + 1;
}

Variant ClassInstance::invoke(int id, InvokeKind kind, std::vector<Variant>& args) {
  if (!m_link->interpreter) raise(err::ObjectNotSet);
  return m_link->interpreter->invokeInstance(*this, id, kind, args);
}

}  // namespace velko::script
