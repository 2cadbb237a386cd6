// Expressions and calls: names, operators, procedure, built-in and object calls.
#include <new>

#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"
#include "automation/script/variant_ops.h"

namespace velko::script {

const ScriptInterpreter::NameInfo& ScriptInterpreter::info(int nameId) {
  static const NameInfo kNone;
  auto id = static_cast<std::size_t>(nameId);
  return id < m_info.size() ? m_info[id] : kNone;
}

Variant ScriptInterpreter::eval(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Literal: return e.value;
    case ExprKind::Name: return evalName(e);
    case ExprKind::Member: return evalMember(e, nullptr);
    case ExprKind::Call: return evalCall(e);
    case ExprKind::Paren: return eval(*e.left);
    case ExprKind::Nothing: return Variant::nothing();
    case ExprKind::Missing: return Variant::missing();
    case ExprKind::New: return evalNew(e);
    case ExprKind::Me:
      if (!m_frame->self) raise(err::ObjectRequired, "Me");
      return Variant::object(m_frame->self);
    case ExprKind::WithObject:
      if (m_with.empty()) raise(err::ObjectRequired);
      return m_with.back();
    case ExprKind::Unary: {
      Variant v = evalValue(*e.left);
      return e.unary == UnaryOp::Neg ? negate(v) : logicalNot(v);
    }
    case ExprKind::Binary: return evalBinary(e);
  }
  raise(err::InternalError);
}

Variant ScriptInterpreter::evalValue(const Expr& e) {
  Variant v = eval(e);
  return v.isObject() ? defaultValue(v) : v;
}

Variant ScriptInterpreter::defaultValue(const Variant& v) {
  if (!v.objectRef()) raise(err::ObjectNotSet);
  std::vector<Variant> none;
  return invokeObject(*v.objectRef(), 0, InvokeKind::Get, none);
}

Variant ScriptInterpreter::evalName(const Expr& e) {
  static const std::vector<ExprPtr> kNoArgs;
  if (m_frame->self) {
    // In a method: a local, then a member of the class, then a global.
    if (Slot* local = findLocal(e)) return local->get();
    if (const ClassMember* m = selfMember(e.nameId)) return callMember(m_frame->self, *m, kNoArgs);
  }
  if (Slot* slot = findVariable(e)) return slot->get();
  const NameInfo& about = info(e.nameId);
  if (about.proc) return callProcedure(*about.proc, kNoArgs);
  if (about.constant) return constantValue(*about.constant);
  if (about.builtin) return callBuiltin(*about.builtin, kNoArgs);
  if (m_program.optionExplicit) undefined(e, err::VariableUndefined);
  return Variant();
}

IndexList ScriptInterpreter::evalIndices(const std::vector<ExprPtr>& args) {
  IndexList index;
  for (const ExprPtr& a : args) {
    if (a->kind == ExprKind::Missing) raise(err::SubscriptOutOfRange);
    // An Integer or Long variable or literal, the usual subscript, is read
    // where it is; i + 1 or i Mod n of such is worked out in place.
    const Variant* v = peekValue(*a);
    if (v && isIntegerOrLong(v->type())) {
      index.push_back(v->intValue());
      continue;
    }
    Variant computed;
    if (isSimpleArithmetic(*a) && integerInPlace(*a, computed))
      index.push_back(computed.intValue());
    else
      index.push_back(toLong(evalValue(*a)));
  }
  return index;
}

// Room for a value more: an assignment adds the value assigned.
void ScriptInterpreter::evalArgumentsInto(std::vector<Variant>& values, const std::vector<ExprPtr>& args,
                                          bool keepObjects) {
  values.reserve(args.size() + 1);
  for (const ExprPtr& a : args) values.push_back(keepObjects ? eval(*a) : evalValue(*a));
}

// The argument lists of object calls are kept with their room from call to
// call, one for each call in progress.
ScriptInterpreter::ArgumentLease::ArgumentLease(ScriptInterpreter& owner) : m_owner(owner) {
  if (owner.m_argumentsInUse == owner.m_argumentPool.size())
    owner.m_argumentPool.push_back(std::make_unique<std::vector<Variant>>());
  m_values = owner.m_argumentPool[owner.m_argumentsInUse++].get();
}

// Emptied before it is given back: a Class_Terminate the values set off may
// make an object call of its own, which takes the next list.
ScriptInterpreter::ArgumentLease::~ArgumentLease() {
  m_values->clear();
  --m_owner.m_argumentsInUse;
}

Variant ScriptInterpreter::evalCall(const Expr& e) {
  const Expr& callee = *e.left;
  if (callee.kind == ExprKind::Member) {
    std::shared_ptr<ScriptObject> object = evalObject(*callee.left);
    if (auto instance = std::dynamic_pointer_cast<ClassInstance>(object))
      return callMember(instance, memberOf(*instance, callee), e.args);
    int id = object->memberId(callee.text);
    if (id < 0) raise(err::NoSuchMember, callee.text);
    ArgumentLease lease(*this);
    std::vector<Variant>& args = lease.values();
    evalArgumentsInto(args, e.args, object->takesObjectArguments());
    return invokeObject(*object, id, InvokeKind::Get, args);
  }
  if (callee.kind == ExprKind::Name) {
    const NameInfo& about = info(callee.nameId);
    if (m_frame->self) {
      Slot* local = findLocal(callee);
      if (!local || local->isReturn)
        if (const ClassMember* m = selfMember(callee.nameId)) return callMember(m_frame->self, *m, e.args);
    }
    if (Slot* slot = findVariable(callee)) {
      // Inside a function, F(...) calls it again; F alone is its result.
      if (slot->isReturn && about.proc) return callProcedure(*about.proc, e.args);
      const Variant& held = slot->get();
      if (held.isArray()) {
        IndexList index = evalIndices(e.args);
        const ScriptArray& array = *slot->get().arrayRef();
        return array.items[array.offsetOf(index)];
      }
      if (held.isObject() && held.objectRef()) {
        std::shared_ptr<ScriptObject> object = held.objectRef();
        ArgumentLease lease(*this);
        std::vector<Variant>& args = lease.values();
        evalArgumentsInto(args, e.args, object->takesObjectArguments());
        return invokeObject(*object, 0, InvokeKind::Get, args);
      }
      if (e.args.empty()) return held;
      raise(err::TypeMismatch, callee.text);
    }
    if (about.proc) return callProcedure(*about.proc, e.args);
    if (about.builtin) return callBuiltin(*about.builtin, e.args);
    if (m_program.optionExplicit && !about.constant) undefined(callee, err::VariableUndefined);
    raise(err::TypeMismatch, callee.text);
  }
  // a(1)(2), Split(x)(0): index the value the inner call gave.
  Variant inner = eval(callee);
  if (inner.isObject()) {
    if (!inner.objectRef()) raise(err::ObjectNotSet);
    std::shared_ptr<ScriptObject> object = inner.objectRef();
    ArgumentLease lease(*this);
    std::vector<Variant>& args = lease.values();
    evalArgumentsInto(args, e.args, object->takesObjectArguments());
    return invokeObject(*object, 0, InvokeKind::Get, args);
  }
  if (!inner.isArray()) raise(err::TypeMismatch);
  IndexList index = evalIndices(e.args);
  return inner.arrayRef()->items[inner.arrayRef()->offsetOf(index)];
}

std::shared_ptr<ScriptObject> ScriptInterpreter::evalObject(const Expr& e) {
  Variant v = eval(e);
  if (v.isNothing()) raise(err::ObjectNotSet);
  if (!v.isObject()) {
    if (e.kind == ExprKind::Name) raise(err::ObjectRequired, e.text);
    raise(err::ObjectRequired);
  }
  return v.objectRef();
}

Variant ScriptInterpreter::evalMember(const Expr& e, std::vector<Variant>* args) {
  std::shared_ptr<ScriptObject> object = evalObject(*e.left);
  if (auto instance = std::dynamic_pointer_cast<ClassInstance>(object)) {
    static const std::vector<ExprPtr> kNoArgs;
    return callMember(instance, memberOf(*instance, e), kNoArgs);
  }
  int id = object->memberId(e.text);
  if (id < 0) raise(err::NoSuchMember, e.text);
  std::vector<Variant> none;
  return invokeObject(*object, id, InvokeKind::Get, args ? *args : none);
}

Variant ScriptInterpreter::invokeObject(ScriptObject& object, int id, InvokeKind kind, std::vector<Variant>& args) {
  Variant result = object.invoke(id, kind, args);
  // A host call may have waited; a run that only waits still ends at the time limit.
  if (object.mayWait()) checkTime(m_line);
  return result;
}

// A built-in only reads its arguments, so a literal is passed where it is,
// and so is a variable holding a string or a number when no argument can
// change it before the call (none calls anything) and the built-in runs no
// script code; everything else is evaluated into values of the call. No
// allocation for up to four arguments.
Variant ScriptInterpreter::callBuiltin(const BuiltinEntry& entry, const std::vector<ExprPtr>& args) {
  const std::size_t count = args.size();
  if (static_cast<int>(count) < entry.minArgs || static_cast<int>(count) > entry.maxArgs)
    raise(err::WrongArgumentCount, entry.name);
  constexpr std::size_t kInline = 4;
  // Values evaluated for the call, made only for the arguments that need one
  // (a pooled list costs more here: each call would make and empty all).
  struct Values {
    alignas(Variant) unsigned char inlineBytes[kInline * sizeof(Variant)];
    std::vector<Variant> more;
    Variant* slots = reinterpret_cast<Variant*>(inlineBytes);
    std::size_t made[kInline] = {};
    std::size_t madeCount = 0;
    Variant* put(std::size_t i, Variant value) {
      if (!more.empty()) return &(more[i] = std::move(value));
      Variant* slot = new (&slots[i]) Variant(std::move(value));
      made[madeCount++] = i;
      return slot;
    }
    ~Values() {
      for (std::size_t k = 0; k < madeCount; ++k) slots[made[k]].~Variant();
    }
  } values;
  const Variant* inlineArgs[kInline];
  std::vector<const Variant*> moreArgs;
  const Variant** pointers = inlineArgs;
  if (count > kInline) {
    values.more.resize(count);
    moreArgs.resize(count);
    pointers = moreArgs.data();
  }
  bool inPlace = !entry.runsScript;
  for (std::size_t i = 0; inPlace && i < count; ++i)
    inPlace = args[i]->kind == ExprKind::Literal || isPure(*args[i]);
  for (std::size_t i = 0; i < count; ++i) {
    const Expr& a = *args[i];
    if (a.kind == ExprKind::Literal) {
      pointers[i] = &a.value;
      continue;
    }
    if (inPlace) {
      const Variant* v = peekValue(a);
      if (v && !v->isArray()) {
        pointers[i] = v;
        continue;
      }
    }
    pointers[i] = values.put(i, entry.takesObjects ? eval(a) : evalValue(a));
  }
  for (int i = 0; i < entry.minArgs; ++i)
    if (pointers[i]->isMissing()) raise(err::WrongArgumentCount, entry.name);
  BuiltinCall call(pointers, count, m_services);
  return entry.function(call);
}

}  // namespace velko::script
