// Finding a variable fast: a call's frame starts with the same names at the
// same places every time (parameters, the function's result, its Dims), so a
// name of the tree remembers where it was found and looks there first.
#include <algorithm>

#include "automation/script/script_interpreter.h"

namespace velko::script {

namespace {

// Marks every name of a procedure's body that is one of the first slots of
// its frame (ids holds the names at their places).
class FixedSlotMarker {
 public:
  FixedSlotMarker(const std::vector<int>& ids, std::size_t inlineCount) : m_ids(ids), m_limit(inlineCount) {}

  // Nested bodies come back through here from statement(), so a name deep inside an If within a
  // For is marked as well.
  void block(const Block& body) {
    for (const StmtPtr& stmt : body) statement(*stmt);
  }

 private:
  // Optional parts, such as the Step of a For or the condition of a plain Do, may be null and are
  // passed over.
  void expr(const ExprPtr& e) {
    if (!e) return;
    if (e->kind == ExprKind::Name) {
      auto at = std::find(m_ids.begin(), m_ids.end(), e->nameId);
      // With ids {a, b, F}, the name b has index 1 and gets fixedSlot 2; the stored value is never
      // 0. A name not in ids gets index 3, which may still be below m_limit, so outsideLayout has
      // to be tested too. A name past m_limit is in the layout but gets no fixedSlot. The limit
      // must stay below 256 for the value to fit its byte.
      auto index = static_cast<std::size_t>(at - m_ids.begin());
      e->outsideLayout = at == m_ids.end();
      if (index < m_limit && !e->outsideLayout) e->fixedSlot = static_cast<std::uint8_t>(index + 1);
    }
    expr(e->left);
    expr(e->right);
    for (const ExprPtr& a : e->args) expr(a);
  }

  void items(const std::vector<DimItem>& list) {
    for (const DimItem& item : list)
      for (const ExprPtr& b : item.bounds) expr(b);
  }

  void statement(const Stmt& stmt) {
    switch (stmt.kind) {
      case StmtKind::Assign: {
        const auto& s = static_cast<const AssignStmt&>(stmt);
        expr(s.target);
        expr(s.value);
        return;
      }
      case StmtKind::Call: expr(static_cast<const CallStmt&>(stmt).call); return;
      case StmtKind::Dim: items(static_cast<const DimStmt&>(stmt).items); return;
      case StmtKind::ReDim: items(static_cast<const ReDimStmt&>(stmt).items); return;
      case StmtKind::Const:
        for (const ConstItem& item : static_cast<const ConstStmt&>(stmt).items) expr(item.value);
        return;
      case StmtKind::If: {
        const auto& s = static_cast<const IfStmt&>(stmt);
        for (const IfBranch& branch : s.branches) {
          expr(branch.condition);
          block(branch.body);
        }
        block(s.elseBody);
        return;
      }
      case StmtKind::For: {
        const auto& s = static_cast<const ForStmt&>(stmt);
        expr(s.variable);
        expr(s.from);
        expr(s.to);
        expr(s.step);
        block(s.body);
        return;
      }
      case StmtKind::ForEach: {
        const auto& s = static_cast<const ForEachStmt&>(stmt);
        expr(s.variable);
        expr(s.collection);
        block(s.body);
        return;
      }
      case StmtKind::Do: {
        const auto& s = static_cast<const DoStmt&>(stmt);
        expr(s.condition);
        block(s.body);
        return;
      }
      case StmtKind::Select: {
        const auto& s = static_cast<const SelectStmt&>(stmt);
        expr(s.subject);
        for (const CaseClause& clause : s.cases) {
          for (const CaseTest& test : clause.tests) {
            expr(test.low);
            expr(test.high);
          }
          block(clause.body);
        }
        block(s.elseBody);
        return;
      }
      case StmtKind::Randomize: expr(static_cast<const RandomizeStmt&>(stmt).seed); return;
      case StmtKind::With: {
        const auto& s = static_cast<const WithStmt&>(stmt);
        expr(s.object);
        block(s.body);
        return;
      }
      case StmtKind::Exit:
      case StmtKind::OnError:
      case StmtKind::Erase: return;
    }
  }

  // Held by reference: the list must outlive the marker and be complete before block() runs.
  const std::vector<int>& m_ids;
  std::size_t m_limit;
};

}  // namespace

// The names a call of proc starts with, worked out at its first call.
void ScriptInterpreter::layOut(const Procedure& proc) {
  // The layout is kept on the procedure itself. For Function F(a, b) with Dim c the list becomes
  // a, b, F, c and resultIndex is 2.
  std::vector<int>& ids = proc.frameIds;
  ids.clear();
  for (const Param& p : proc.params) ids.push_back(p.nameId);
  auto indexOf = [&ids](int id) {
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == id) return static_cast<int>(i);
    return -1;
  };
  if (proc.isFunction) {
    // A parameter with the function's own name doubles as the result, so no second slot is made
    // for it.
    proc.resultIndex = indexOf(proc.nameId);
    proc.resultIsOwnSlot = proc.resultIndex < 0;
    if (proc.resultIsOwnSlot) {
      proc.resultIndex = static_cast<int>(ids.size());
      ids.push_back(proc.nameId);
    }
  }
  // A local that repeats a parameter or the result shares that slot, which keeps each local's id
  // at one place.
  for (int id : proc.locals)
    if (indexOf(id) < 0) ids.push_back(id);
  // Runs only once every id is in: a name missing from the list now would be marked as outside the
  // layout.
  FixedSlotMarker(ids, Frame::kInline).block(proc.body);
  proc.frameReady = true;
}

ScriptInterpreter::Slot* ScriptInterpreter::Frame::find(int id, std::size_t& index) {
  // count can exceed kInline when there are more slots, so it is capped before the inline arrays
  // are read.
  std::size_t inlineCount = count < kInline ? count : kInline;
  for (std::size_t i = 0; i < inlineCount; ++i)
    if (inlineIds[i] == id) {
      index = i;
      return &inlineSlots[i];
    }
  for (std::size_t i = 0; i < moreIds.size(); ++i)
    if (moreIds[i] == id) {
      // Indices run on from the inline slots: moreIds[2] is reported as kInline + 2.
      index = kInline + i;
      return &moreSlots[i];
    }
  return nullptr;
}

ScriptInterpreter::Slot* ScriptInterpreter::searchLocal(const Expr& name) {
  // Code run by Execute or Eval can add variables to a running procedure's frame. The count then
  // differs from the layout, and even a name marked as outside it is searched for.
  Frame& frame = *m_frame;
  // Only the laid-out variables are there: a name outside them is no local.
  if (name.outsideLayout && frame.proc && frame.count == frame.proc->frameIds.size()) return nullptr;
  std::size_t index = 0;
  Slot* slot = frame.find(name.nameId, index);
  if (slot) {
    // An index means something only in frames of the same procedure, so both are stored together.
    // A failed search leaves the earlier note as it was.
    name.slotProc = frame.proc;
    name.slotIndex = static_cast<std::uint32_t>(index);
  }
  return slot;
}

ScriptInterpreter::Slot* ScriptInterpreter::searchVariable(const Expr& name) {
  Frame& frame = *m_frame;
  if (frame.proc) {
    if (Slot* local = searchLocal(name)) return local;
    return findOutside(name.nameId);
  }
  // What is found here may be a field of the current instance, so it is not remembered: the same
  // name must reach another object's field next time.
  if (frame.self) return findOutside(name.nameId);
  // Outside procedures and classes only a global can be found, and a declared
  // global never goes away.
  if (name.globalSlot) return name.globalSlot;
  // A miss stores null, so the next use searches again and finds a global that ExecuteGlobal has
  // declared meanwhile. A hit keeps a pointer into m_globals, whose slots must therefore stay
  // where they are.
  name.globalSlot = findOutside(name.nameId);
  return name.globalSlot;
}

// The lookup by id alone has no tree node to remember a place in, so it searches each time.
ScriptInterpreter::Slot* ScriptInterpreter::findVariable(int nameId) {
  if (m_frame->proc)
    if (Slot* local = m_frame->find(nameId)) return local;
  return findOutside(nameId);
}

// A field of the current object hides a global of the same name. A member without a field (field
// below 0) does not, and the search goes on to the globals.
ScriptInterpreter::Slot* ScriptInterpreter::findOutside(int nameId) {
  if (m_frame->self)
    if (const ClassMember* m = m_frame->self->decl().findMember(nameId); m && m->field >= 0)
      return &m_frame->self->field(static_cast<std::size_t>(m->field));
  // An id past the end of the table counts as undeclared. Null is no error here: evalName goes on
  // to procedures, constants and built-ins.
  auto id = static_cast<std::size_t>(nameId);
  if (id < m_declared.size() && m_declared[id]) return &m_globals[id];
  return nullptr;
}

}  // namespace velko::script
