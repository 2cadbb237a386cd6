// Calls of the script's own procedures: the frame of a call, its arguments
// (ByVal, ByRef, an array element ByRef) and its result. Frames are kept and
// reused from call to call, so a call allocates nothing once the frames of
// its depth exist.
#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"

namespace velko::script {

namespace {
const std::shared_ptr<ClassInstance> kNoSelf;
}  // namespace

ScriptInterpreter::Slot* ScriptInterpreter::Frame::find(int id) {
  std::size_t index = 0;
  return find(id, index);
}

ScriptInterpreter::Slot& ScriptInterpreter::Frame::add(int id) {
  if (count < kInline) {
    inlineIds[count] = id;
    return inlineSlots[count++];
  }
  ++count;
  moreIds.push_back(id);
  return moreSlots.emplace_back();
}

// The values go first: a Class_Terminate they set off may call a procedure,
// which takes the next frame, not this one.
[[gnu::always_inline]] inline void ScriptInterpreter::Frame::clear() {
  std::size_t inlineCount = count < kInline ? count : kInline;
  for (std::size_t i = 0; i < inlineCount; ++i) {
    Slot& slot = inlineSlots[i];
    slot.value.reset();
    slot.ref = nullptr;
    slot.isConst = false;
    slot.isReturn = false;
  }
  if (count > kInline) {
    moreSlots.clear();
    moreIds.clear();
  }
  count = 0;
  if (self) self.reset();
  proc = nullptr;
  resumeNext = false;
}

[[gnu::always_inline]] inline ScriptInterpreter::FrameLease::FrameLease(ScriptInterpreter& owner) : m_owner(owner) {
  if (owner.m_framesInUse == owner.m_framePool.size()) owner.m_framePool.push_back(std::make_unique<Frame>());
  m_frame = owner.m_framePool[owner.m_framesInUse++].get();
}

[[gnu::always_inline]] inline ScriptInterpreter::FrameLease::~FrameLease() {
  if (!m_frame) return;
  m_frame->clear();
  --m_owner.m_framesInUse;
}

// The variables of a call of p, before its arguments are bound: a frame
// that held the same procedure last keeps its names where they are.
[[gnu::always_inline]] inline void ScriptInterpreter::Frame::start(const Procedure& p) {
  proc = &p;
  // The usual call: the frame held this procedure last (so it is laid out,
  // all of its names are in the frame's own slots, the result among them).
  if (laidOut == &p) {
    count = p.frameIds.size();
    if (p.resultIsOwnSlot) inlineSlots[static_cast<std::size_t>(p.resultIndex)].isReturn = true;
    return;
  }
  if (!p.frameReady) layOut(p);
  std::size_t n = p.frameIds.size();
  if (count == 0 && n <= kInline) {
    if (laidOut != &p) {
      for (std::size_t i = 0; i < n; ++i) inlineIds[i] = p.frameIds[i];
      laidOut = &p;
    }
    count = n;
  } else {
    laidOut = nullptr;
    for (int id : p.frameIds) add(id);
  }
  if (p.resultIsOwnSlot) at(static_cast<std::size_t>(p.resultIndex)).isReturn = true;
}

[[gnu::always_inline]] inline Variant ScriptInterpreter::runProcedure(Frame& frame, const Procedure& proc) {
  Frame* caller = m_frame;
  struct Restore {
    ScriptInterpreter& self;
    Frame* caller;
    ~Restore() {
      self.m_frame = caller;
      --self.m_depth;
    }
  } restore{*this, caller};
  m_frame = &frame;
  ++m_depth;

  runSteps(stepsOf(proc));
  if (!proc.isFunction) return Variant();
  return std::move(frame.at(static_cast<std::size_t>(proc.resultIndex)).get());
}

// A variable passed ByRef: the parameter points at it (a name not yet
// used becomes a variable first). False for a constant, a procedure or a
// built-in, which go by value.
[[gnu::always_inline]] inline bool ScriptInterpreter::bindByReference(Slot& slot, const Expr& arg) {
  Slot* target = findVariable(arg);
  if (!target) {
    const NameInfo& about = info(arg.nameId);
    if (!about.proc && !about.constant && !about.builtin) target = &declareVariable(arg);
  }
  if (!target || target->isConst) return false;
  slot.ref = &target->get();
  return true;
}

Variant ScriptInterpreter::callProcedure(const Procedure& proc, const std::vector<ExprPtr>& args) {
  return callProcedure(proc, args, kNoSelf);
}

[[gnu::always_inline]] inline void ScriptInterpreter::checkCall(const Procedure& proc, std::size_t count) {
  if (count != proc.params.size()) raise(err::WrongArgumentCount, proc.name);
  if (m_depth >= m_limits.maxCallDepth) raise(err::OutOfStackSpace);
}

// The arguments, taken in the caller's frame, into the frame of the call; the
// index of the first array element passed ByRef (the call goes on from there
// on the road that writes elements back), or the count when there is none.
[[gnu::always_inline]] inline std::size_t ScriptInterpreter::bindArguments(Frame& frame, const Procedure& proc,
                                                                           const std::vector<ExprPtr>& args,
                                                                           std::size_t count) {
  const Param* params = proc.params.data();
  for (std::size_t i = 0; i < count; ++i) {
    const Expr& arg = *args[i];
    Slot& slot = frame.at(i);
    switch (arg.kind) {
      case ExprKind::Literal: slot.value = arg.value; continue;
      case ExprKind::Missing: raise(err::WrongArgumentCount, proc.name);
      case ExprKind::Name:
        if (params[i].byRef && bindByReference(slot, arg)) continue;
        break;
      case ExprKind::Call:
        if (params[i].byRef && arg.left->kind == ExprKind::Name && !arg.args.empty()) {
          Slot* target = findVariable(*arg.left);
          if (target && !target->isConst && target->get().isArray()) return i;
        }
        break;
      default: break;
    }
    slot.value = eval(arg);
  }
  return count;
}

Variant ScriptInterpreter::callProcedure(const Procedure& proc, const std::vector<ExprPtr>& args,
                                         const std::shared_ptr<ClassInstance>& self) {
  const std::size_t count = args.size();
  checkCall(proc, count);
  FrameLease lease(*this);
  Frame& frame = lease.frame();
  frame.start(proc);
  if (self) frame.self = self;
  std::size_t element = bindArguments(frame, proc, args, count);
  if (element < count) return callWithElements(frame, proc, args, element);
  return runProcedure(frame, proc);
}

ScriptInterpreter::Frame* ScriptInterpreter::beginCall(const Procedure& proc, const std::vector<ExprPtr>& args,
                                                       const AssignStmt* assign) {
  const std::size_t count = proc.params.size();
  if (m_depth >= m_limits.maxCallDepth) raise(err::OutOfStackSpace);
  FrameLease lease(*this);
  Frame& frame = lease.frame();
  frame.start(proc);
  std::size_t element = bindArguments(frame, proc, args, count);
  if (element < count) {
    Variant result = callWithElements(frame, proc, args, element);
    if (assign) storeResult(*assign, result);
    return nullptr;
  }
  return lease.keep();
}

Variant ScriptInterpreter::endCall(Frame& frame) {
  const Procedure& proc = *frame.proc;
  Variant result = proc.isFunction ? Variant(std::move(frame.at(static_cast<std::size_t>(proc.resultIndex)).get()))
                                   : Variant();
  frame.clear();
  --m_framesInUse;
  return result;
}

void ScriptInterpreter::dropCall(Frame& frame) {
  frame.clear();
  --m_framesInUse;
}

// The rest of a call from argument first on, when an array element goes
// ByRef: it is copied in and written back after the call (a pointer into
// the array could dangle if the callee resized it).
Variant ScriptInterpreter::callWithElements(Frame& frame, const Procedure& proc, const std::vector<ExprPtr>& args,
                                            std::size_t first) {
  struct ElementRef {
    std::size_t param;
    int nameId;
    IndexList index;
  };
  std::vector<ElementRef> elements;
  const Param* params = proc.params.data();
  for (std::size_t i = first; i < args.size(); ++i) {
    const Expr& arg = *args[i];
    if (arg.kind == ExprKind::Missing) raise(err::WrongArgumentCount, proc.name);
    Slot& slot = frame.at(i);
    const bool byRef = params[i].byRef;
    if (byRef && arg.kind == ExprKind::Name && bindByReference(slot, arg)) continue;
    if (byRef && arg.kind == ExprKind::Call && arg.left->kind == ExprKind::Name && !arg.args.empty()) {
      Slot* target = findVariable(*arg.left);
      if (target && !target->isConst && target->get().isArray()) {
        IndexList index = evalIndices(arg.args);
        const ScriptArray& array = *target->get().arrayRef();
        slot.value = array.items[array.offsetOf(index)];
        elements.push_back({i, arg.left->nameId, std::move(index)});
        continue;
      }
    }
    if (arg.kind == ExprKind::Literal)
      slot.value = arg.value;
    else
      slot.value = eval(arg);
  }
  Variant result = runProcedure(frame, proc);
  for (ElementRef& element : elements) {
    Slot* target = findVariable(element.nameId);
    if (!target || !target->get().isArray()) continue;
    ScriptArray& array = target->get().writableArray();
    array.items[array.offsetOf(element.index)] = std::move(frame.at(element.param).value);
  }
  return result;
}

// Arguments already evaluated (a call through an object's dispatch): ByRef
// parameters write into the argument list.
Variant ScriptInterpreter::callWithValues(const Procedure& proc, std::vector<Variant>& args,
                                          const std::shared_ptr<ClassInstance>& self) {
  checkCall(proc, args.size());
  FrameLease lease(*this);
  Frame& frame = lease.frame();
  frame.start(proc);
  if (self) frame.self = self;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].isMissing()) raise(err::WrongArgumentCount, proc.name);
    Slot& slot = frame.at(i);
    if (proc.params[i].byRef)
      slot.ref = &args[i];
    else
      slot.value = args[i];
  }
  return runProcedure(frame, proc);
}

}  // namespace velko::script
