// Classes: New, Class_Initialize and Class_Terminate, and the members of an
// object of a script-declared class (fields, methods, Property Get/Let/Set).
#include "automation/script/object_factory.h"
#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"
#include "automation/script/variant_ops.h"
#include "common/gbk.h"

namespace velko::script {

Variant ScriptInterpreter::evalNew(const Expr& e) {
  auto it = m_classes.find(e.nameId);
  if (it == m_classes.end()) {
    if (auto builtin = createBuiltinClass(gbktext::toLowerAscii(e.text), m_services)) return Variant::object(builtin);
    raise(err::ClassNotDefined, e.text);
  }
  const ClassDecl& decl = *it->second;
  std::shared_ptr<InterpreterLink> link = m_link;
  std::shared_ptr<ClassInstance> instance(new ClassInstance(decl, link),
                                          [link](ClassInstance* p) { releaseInstance(link, p); });
  for (std::size_t i = 0; i < decl.fields.size(); ++i) {
    const ClassField& field = decl.fields[i];
    if (!field.isArray) continue;
    auto array = std::make_shared<ScriptArray>();
    if (!field.bounds.empty()) {
      array->upper = evalBounds(field.bounds);
      array->items.resize(ScriptArray::checkedCount(array->upper));
      array->fixedSize = true;
    }
    instance->field(i).value = Variant::array(std::move(array));
  }
  if (decl.initialize) {
    std::vector<Variant> none;
    callWithValues(*decl.initialize, none, instance);
  }
  return Variant::object(std::move(instance));
}

// The last reference to an object went: its Class_Terminate runs while the
// interpreter is there to run it. The object is held again for that call, so
// a Terminate that stores Me somewhere keeps a live object, not a freed one.
//
// Objects freed while another is being freed wait in a list instead of being
// freed inside it: a linked list of a million nodes is released in a loop,
// not in a million nested calls that would overflow the stack.
void ScriptInterpreter::releaseInstance(const std::shared_ptr<InterpreterLink>& link, ClassInstance* instance) noexcept {
  struct Pending {
    std::shared_ptr<InterpreterLink> link;
    ClassInstance* instance;
  };
  thread_local std::vector<Pending> pending;
  thread_local bool draining = false;
  pending.push_back({link, instance});
  if (draining) return;
  draining = true;
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    if (next.link->interpreter && next.instance->decl().terminate)
      next.link->interpreter->runTerminate(next.instance);
    else
      delete next.instance;
  }
  draining = false;
}

void ScriptInterpreter::runTerminate(ClassInstance* instance) noexcept {
  std::shared_ptr<ClassInstance> self(instance);
  try {
    std::vector<Variant> none;
    callWithValues(*instance->decl().terminate, none, self);
  } catch (...) {
    // An error in Class_Terminate has nowhere to go; the run goes on.
  }
}

// The script ended: its objects are released while their Class_Terminate can
// still run, in the order the variables were made.
void ScriptInterpreter::endOfRun() {
  for (Slot& slot : m_globals)
    if (!slot.isConst) slot.value = Variant();
}

const ClassMember* ScriptInterpreter::selfMember(int nameId) const {
  if (!m_frame->self) return nullptr;
  return m_frame->self->decl().findMember(nameId);
}

const ClassMember& ScriptInterpreter::memberOf(const ClassInstance& instance, const Expr& member) const {
  auto it = instance.decl().memberByLower.find(member.text);
  if (it == instance.decl().memberByLower.end()) raise(err::NoSuchMember, member.text);
  const ClassMember& m = instance.decl().members[it->second];
  // Private members are reachable from the class's own code only.
  if (!m.isPublic && !(m_frame->self && &m_frame->self->decl() == &instance.decl()))
    raise(err::NoSuchMember, member.text);
  return m;
}

Variant ScriptInterpreter::fieldValue(Variant& field, std::vector<Variant>& args) {
  if (args.empty()) return field;
  if (field.isArray()) {
    std::vector<std::int32_t> index;
    for (const Variant& a : args) index.push_back(toLong(a.isObject() ? defaultValue(a) : a));
    return field.arrayRef()->items[field.arrayRef()->offsetOf(index)];
  }
  if (field.isObject()) {
    if (!field.objectRef()) raise(err::ObjectNotSet);
    std::shared_ptr<ScriptObject> object = field.objectRef();
    return invokeObject(*object, 0, InvokeKind::Get, args);
  }
  raise(err::TypeMismatch);
}

Variant ScriptInterpreter::callMember(const std::shared_ptr<ClassInstance>& self, const ClassMember& m,
                                      const std::vector<ExprPtr>& args) {
  if (m.field >= 0) {
    ArgumentLease lease(*this);
    std::vector<Variant>& values = lease.values();
    evalArgumentsInto(values, args, true);
    return fieldValue(self->field(static_cast<std::size_t>(m.field)).get(), values);
  }
  if (!m.get) raise(err::NoSuchMember, m.name);
  return callProcedure(*m.get, args, self);
}

Variant ScriptInterpreter::getMember(const std::shared_ptr<ClassInstance>& self, const ClassMember& m,
                                     std::vector<Variant>& args) {
  if (m.field >= 0) return fieldValue(self->field(static_cast<std::size_t>(m.field)).get(), args);
  if (!m.get) raise(err::NoSuchMember, m.name);
  return callWithValues(*m.get, args, self);
}

void ScriptInterpreter::putMember(const std::shared_ptr<ClassInstance>& self, const ClassMember& m,
                                  std::vector<Variant>& args, bool isSet) {
  if (m.field >= 0) {
    Variant& field = self->field(static_cast<std::size_t>(m.field)).get();
    Variant value = std::move(args.back());
    args.pop_back();
    if (args.empty()) {
      field = std::move(value);
      return;
    }
    if (!field.isArray()) raise(err::TypeMismatch, m.name);
    std::vector<std::int32_t> index;
    for (const Variant& a : args) index.push_back(toLong(a));
    ScriptArray& array = field.writableArray();
    array.items[array.offsetOf(index)] = std::move(value);
    return;
  }
  const Procedure* proc = isSet ? m.set : m.let;
  if (!proc && !isSet && args.back().isObject()) proc = m.set;
  if (!proc) raise(err::NoSuchMember, m.name);
  callWithValues(*proc, args, self);
}

Variant ScriptInterpreter::invokeInstance(ClassInstance& instance, int id, InvokeKind kind, std::vector<Variant>& args) {
  const ClassDecl& decl = instance.decl();
  int index = id == 0 ? decl.defaultMember : id - 1;
  if (index < 0 || static_cast<std::size_t>(index) >= decl.members.size()) raise(err::NoSuchMember);
  const ClassMember& m = decl.members[static_cast<std::size_t>(index)];
  std::shared_ptr<ClassInstance> self = instance.shared_from_this();
  if (kind == InvokeKind::Put) {
    putMember(self, m, args, false);
    return Variant();
  }
  return getMember(self, m, args);
}

}  // namespace velko::script
