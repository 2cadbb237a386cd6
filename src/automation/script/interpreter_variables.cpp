// Variables: lookup, assignment (whole values, array elements, properties)
// and the declaring statements Dim, ReDim, Const and Erase.
#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"
#include "automation/script/variant_ops.h"

namespace velko::script {

ScriptInterpreter::Slot& ScriptInterpreter::declareVariable(const Expr& name) {
  const NameInfo& about = info(name.nameId);
  if (about.proc || about.constant) raise(err::IllegalAssignment, name.text);
  if (m_program.optionExplicit) undefined(name, err::VariableUndefined);
  return addVariable(name.nameId);
}

// A variable the running code adds: a local of the procedure running, else a
// global. A name may mean something else from here on.
ScriptInterpreter::Slot& ScriptInterpreter::addVariable(int nameId) {
  // Added on every path, for a local as well as for a global.
  ++m_namesChanged;
  if (m_frame->proc) return m_frame->add(nameId);
  // m_declared and m_globals are both indexed by the name id and nothing here makes them longer,
  // so they must already reach it.
  auto id = static_cast<std::size_t>(nameId);
  m_declared[id] = 1;
  return m_globals[id];
}

void ScriptInterpreter::undefined(const Expr& name, int number) { raise(number, name.text); }

void ScriptInterpreter::assignEvaluated(const AssignStmt& s) {
  // A false return comes before the right side has been evaluated or anything stored, so the
  // ordinary path below can do the whole assignment without running a call twice.
  if (s.isAppend && tryAppendInPlace(s)) return;
  // The two usual right sides, a call and an operator, skip the dispatch.
  const Expr& right = *s.value;
  Variant value = right.kind == ExprKind::Call     ? evalCall(right)
                  : right.kind == ExprKind::Binary ? evalBinary(right)
                                                   : eval(right);
  storeResult(s, value);
}

void ScriptInterpreter::storeAssigned(const AssignStmt& s, Variant value) {
  if (s.isSet) {
    // Set demands an object and keeps the reference. Without Set an object gives way to its
    // default value, so what is stored is that value and not the object.
    if (!value.isObject()) raise(err::ObjectRequired);
  } else if (value.isObject()) {
    value = defaultValue(value);
  }
  // A plain variable outside a class's code: straight into its slot.
  if (s.target->kind == ExprKind::Name && !m_frame->self) {
    // With self set, a bare name may be a property of the class, which assign has to look for
    // first. Here that cannot happen, so the lookup is skipped.
    Slot& slot = slotFor(*s.target);
    if (slot.isConst) raise(err::IllegalAssignment, s.target->text);
    slot.get() = std::move(value);
    return;
  }
  assign(*s.target, std::move(value), s.isSet);
}

// s = s & x (isAppend), the way scripts build up text, appends in place instead of copying
// the whole string each time. Only when x cannot touch s (no calls in it).
bool ScriptInterpreter::tryAppendInPlace(const AssignStmt& s) {
  const Expr& target = *s.target;
  const Expr& value = *s.value;
  // Only a variable that already holds a string can grow in place. A missing name, a constant or a
  // value of another type is left to the ordinary path.
  Slot* slot = findVariable(target);
  if (!slot || slot->isConst || !slot->get().isString()) return false;
  // A literal or a plain variable is appended from where it is.
  if (const Variant* right = peekValue(*value.right)) {
    // Joining Null with & adds nothing, so s stays as it is and the assignment still counts as
    // done.
    if (!right->isNull()) appendText(slot->get().mutableText(), *right);
    return true;
  }
  // This must be asked before x is evaluated: once a call in x has run, falling back to the
  // ordinary path would run it again.
  if (!isPure(*value.right)) return false;
  Variant right = evalValue(*value.right);
  if (right.isNull()) return true;
  appendText(slot->get().mutableText(), right);
  return true;
}

// Walks the expression tree and passes only what can be evaluated without running script code. For
// s = s & (a + 1) it goes through Paren and Binary to a and 1 and gives true if a holds no object;
// an object's default value might run code, so it is refused.
bool ScriptInterpreter::isPure(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Literal: return true;
    case ExprKind::Name: {
      Slot* slot = findVariable(e);
      if (slot) return !slot->get().isObject();
      // With no variable behind it, the name passes only as a constant. It could otherwise be a
      // function called without parentheses, which might change s.
      return info(e.nameId).constant != nullptr;
    }
    case ExprKind::Paren:
    case ExprKind::Unary: return isPure(*e.left);
    case ExprKind::Binary: return isPure(*e.left) && isPure(*e.right);
    default: return false;
  }
}

// The value arrives already evaluated, so calls inside the target, such as f in f().x = g(), run
// after those of the right side. isSet matters only to putMember; objects that are not class
// instances get the same Put with or without Set.
void ScriptInterpreter::assign(const Expr& target, Variant value, bool isSet) {
  switch (target.kind) {
    case ExprKind::Name: {
      if (m_frame->self && !findLocal(target)) {
        // A property of the class, set from its own code without Me.
        const ClassMember* m = selfMember(target.nameId);
        // A field index of 0 or more is plain storage and falls through to slotFor. Below 0 the
        // member is code, and the value is handed to it as an argument.
        if (m && m->field < 0) {
          ArgumentLease lease(*this);
          std::vector<Variant>& args = lease.values();
          args.push_back(std::move(value));
          putMember(m_frame->self, *m, args, isSet);
          return;
        }
      }
      Slot& slot = slotFor(target);
      if (slot.isConst) raise(err::IllegalAssignment, target.text);
      slot.get() = std::move(value);
      return;
    }
    case ExprKind::Member: {
      std::shared_ptr<ScriptObject> object = evalObject(*target.left);
      if (auto instance = std::dynamic_pointer_cast<ClassInstance>(object)) {
        ArgumentLease lease(*this);
        std::vector<Variant>& args = lease.values();
        args.push_back(std::move(value));
        putMember(instance, memberOf(*instance, target), args, isSet);
        return;
      }
      int id = object->memberId(target.text);
      if (id < 0) raise(err::NoSuchMember, target.text);
      ArgumentLease lease(*this);
      std::vector<Variant>& args = lease.values();
      args.push_back(std::move(value));
      invokeObject(*object, id, InvokeKind::Put, args);
      return;
    }
    case ExprKind::Call: assignElement(target, std::move(value)); return;
    default: raise(err::IllegalAssignment);
  }
}

// Tells apart the forms name(args) = value can take: a member of an object, a property of the
// running class, a variable holding an object, and an array element. The order matters, as a class
// property is tried before any variable unless a local has the same name.
void ScriptInterpreter::assignElement(const Expr& call, Variant value) {
  const Expr& callee = *call.left;
  if (callee.kind == ExprKind::Member) {
    std::shared_ptr<ScriptObject> object = evalObject(*callee.left);
    if (auto instance = std::dynamic_pointer_cast<ClassInstance>(object)) {
      ArgumentLease lease(*this);
      std::vector<Variant>& args = lease.values();
      evalArgumentsInto(args, call.args, false);
      // The new value goes last, after the indices: o.Item("a") = 5 passes "a", 5.
      args.push_back(std::move(value));
      putMember(instance, memberOf(*instance, callee), args, false);
      return;
    }
    int id = object->memberId(callee.text);
    if (id < 0) raise(err::NoSuchMember, callee.text);
    ArgumentLease lease(*this);
    std::vector<Variant>& args = lease.values();
    evalArgumentsInto(args, call.args, object->takesObjectArguments());
    args.push_back(std::move(value));
    invokeObject(*object, id, InvokeKind::Put, args);
    return;
  }
  if (callee.kind != ExprKind::Name) raise(err::IllegalAssignment);
  if (m_frame->self && !findLocal(callee)) {
    const ClassMember* m = selfMember(callee.nameId);
    if (m && m->field < 0) {
      ArgumentLease lease(*this);
      std::vector<Variant>& args = lease.values();
      evalArgumentsInto(args, call.args, false);
      args.push_back(std::move(value));
      putMember(m_frame->self, *m, args, false);
      return;
    }
  }
  Slot* slot = findVariable(callee);
  if (!slot) {
    // Unlike a plain assignment, storing an element creates no variable. With no x, x(1) = 2
    // raises VariableUndefined under Option Explicit and TypeMismatch otherwise.
    if (m_program.optionExplicit) undefined(callee, err::VariableUndefined);
    raise(err::TypeMismatch, callee.text);
  }
  if (slot->get().isObject() && slot->get().objectRef()) {
    // Holding a reference of its own keeps the object alive even if an argument's code assigns
    // something else to the variable.
    std::shared_ptr<ScriptObject> object = slot->get().objectRef();
    ArgumentLease lease(*this);
    std::vector<Variant>& args = lease.values();
    evalArgumentsInto(args, call.args, object->takesObjectArguments());
    args.push_back(std::move(value));
    invokeObject(*object, 0, InvokeKind::Put, args);
    return;
  }
  // The indices come first because they may run script code that changes the variable; the array
  // test below then sees the value as it is at the moment of the store.
  IndexList index = evalIndices(call.args);
  Variant& holder = slot->get();
  if (!holder.isArray()) raise(err::TypeMismatch, callee.text);
  ScriptArray& array = holder.writableArray();
  array.items[array.offsetOf(index)] = std::move(value);
}

// The numbers are highest indices, not counts, and each dimension starts at 0: a(3) has four
// elements, a(1,2) has 2 * 3 = 6.
std::vector<std::int32_t> ScriptInterpreter::evalBounds(const std::vector<ExprPtr>& bounds) {
  std::vector<std::int32_t> upper;
  for (const ExprPtr& b : bounds) upper.push_back(toLong(evalValue(*b)));
  // The count is dropped here; the call is made for its check alone, before a caller sizes any
  // storage.
  ScriptArray::checkedCount(upper);
  return upper;
}

void ScriptInterpreter::execDim(const DimStmt& s) {
  for (const DimItem& item : s.items) {
    Expr name;
    name.kind = ExprKind::Name;
    name.nameId = item.nameId;
    name.text = item.text;
    Slot* slot = findVariable(item.nameId);
    // A Dim met again in a loop keeps the value, as a declaration does.
    if (!slot) slot = m_frame->proc ? &addVariable(item.nameId) : &slotFor(name);
    if (!item.isArray) continue;
    Variant& v = slot->get();
    // Dim a(5) in a loop makes six elements on the first pass and keeps their contents on later
    // ones. Only a plain value, or a dynamic array met by a Dim with bounds, is replaced.
    if (v.isArray() && (item.bounds.empty() || v.arrayRef()->fixedSize)) continue;
    auto array = std::make_shared<ScriptArray>();
    // Without bounds the array has no dimensions and is not fixed, so ReDim can size it later.
    if (!item.bounds.empty()) {
      array->upper = evalBounds(item.bounds);
      array->items.resize(ScriptArray::checkedCount(array->upper));
      array->fixedSize = true;
    }
    v = Variant::array(std::move(array));
  }
}

void ScriptInterpreter::execReDim(const ReDimStmt& s) {
  for (const DimItem& item : s.items) {
    Slot* slot = findVariable(item.nameId);
    if (!slot) slot = &addVariable(item.nameId);
    if (slot->isConst) raise(err::IllegalAssignment, item.text);
    Variant& v = slot->get();
    // Only an array declared with bounds is refused. A variable holding any other value simply
    // becomes an array.
    if (v.isArray() && v.arrayRef()->fixedSize) raise(err::ArrayFixed);
    auto array = std::make_shared<ScriptArray>();
    array->upper = evalBounds(item.bounds);
    array->items.resize(ScriptArray::checkedCount(array->upper));
    // An array that has no dimensions yet has nothing to preserve and skips the copy.
    if (s.preserve && v.isArray() && !v.arrayRef()->upper.empty()) {
      const ScriptArray& old = *v.arrayRef();
      if (old.upper.size() != array->upper.size()) raise(err::SubscriptOutOfRange);
      // Every dimension but the last must match: from (2,3), Preserve accepts (2,5) but raises for
      // (3,3).
      for (std::size_t d = 0; d + 1 < old.upper.size(); ++d)
        if (old.upper[d] != array->upper[d]) raise(err::SubscriptOutOfRange);
      // Only the last dimension may change: walk the old elements in order.
      std::vector<std::int32_t> index(old.upper.size(), 0);
      // The index counts like an odometer with the last dimension fastest, in step with n. With
      // upper (1,2) it runs (0,0), (0,1), (0,2), then the last digit wraps and carries to (1,0).
      // This relies on items being stored in that same order.
      for (std::size_t n = 0; n < old.items.size(); ++n) {
        // When the last dimension shrinks, elements past its new bound are left out; when it
        // grows, the added ones stay Empty.
        if (index.back() <= array->upper.back()) array->items[array->offsetOf(index)] = old.items[n];
        for (std::size_t d = index.size(); d-- > 0;) {
          if (++index[d] <= old.upper[d]) break;
          index[d] = 0;
        }
      }
    }
    // Replacing the array last means that a mismatch raised above leaves the old one in place.
    v = Variant::array(std::move(array));
  }
}

void ScriptInterpreter::execConst(const ConstStmt& s) {
  for (const ConstItem& item : s.items) {
    Variant value = evalValue(*item.value);
    // Inside a procedure a Const is always its own, whatever is outside.
    Slot* slot = m_frame->proc ? m_frame->find(item.nameId) : findVariable(item.nameId);
    if (!slot) slot = &addVariable(item.nameId);
    slot->value = std::move(value);
    // A slot that led to another variable is cut loose, so the constant stands on its own. The
    // isConst mark is what later assignments and ReDim test for.
    slot->ref = nullptr;
    slot->isConst = true;
  }
}

void ScriptInterpreter::execErase(const EraseStmt& s) {
  Slot* slot = findVariable(s.nameId);
  if (!slot || !slot->get().isArray()) raise(err::TypeMismatch, s.text);
  Variant& v = slot->get();
  // A fixed array keeps its shape and only its elements become Empty, so after Dim a(3) there are
  // still four. A dynamic one loses its dimensions and needs a ReDim before it is indexed again.
  if (v.arrayRef()->fixedSize) {
    ScriptArray& array = v.writableArray();
    for (Variant& item : array.items) item = Variant();
  } else {
    v = Variant::array(std::make_shared<ScriptArray>());
  }
}

}  // namespace velko::script
