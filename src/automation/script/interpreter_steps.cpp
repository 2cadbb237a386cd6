// The steps of a body (step_code.h) run in one loop. A statement that calls a
// procedure of the script pushes the call and goes on with the callee's steps;
// the callee's end pops it and finishes the statement. Calls made inside
// expressions, and every statement the steps leave to the tree, go through
// the tree's own paths, which run the callee's steps in a loop of their own.
#include "automation/script/script_error.h"
#include "automation/script/script_interpreter.h"

namespace velko::script {

// The same choice the tree makes for F(...) and F alone (evalCall, evalName):
// a procedure when the name is no variable, or, for F(...) inside F, the
// function calling itself. Inside a class's code the tree decides, and a
// call with too many or too few arguments goes the tree's way to its error.
const Procedure* ScriptInterpreter::directCallee(const Step& step) {
  if (m_frame->self) return nullptr;
  const Expr& call = *step.expr;
  const Expr& name = call.kind == ExprKind::Call ? *call.left : call;
  const Procedure* proc = info(name.nameId).proc;
  if (!proc || step.arguments->size() != proc->params.size()) return nullptr;
  if (Slot* slot = findVariable(name)) return call.kind == ExprKind::Call && slot->isReturn ? proc : nullptr;
  return proc;
}

// Room for a body's For loops on top of those in use.
void ScriptInterpreter::reserveLoops(std::size_t count) {
  m_loopsInUse += count;
  if (m_forStates.size() < m_loopsInUse) m_forStates.resize(m_loopsInUse);
}

// Nothing that needs destroying may live where the steps jump from step to
// step (an indirect goto runs no destructor): the values are made in here.
ScriptInterpreter::ForHeader ScriptInterpreter::forHeader(const Step& step, std::size_t loops) {
  const auto& s = static_cast<const ForStmt&>(*step.stmt);
  // The header may call script code whose own loops move m_forStates.
  ForState started;
  if (!startFor(s, started)) {
    Flow flow = bodyOnce(s.body);
    return flow == Flow::ExitSub || flow == Flow::ExitFunction ? ForHeader::FailedAndLeft : ForHeader::Failed;
  }
  m_forStates[loops + step.loop] = std::move(started);
  return ForHeader::Started;
}

[[gnu::always_inline]] inline void ScriptInterpreter::finishCall(Frame& frame, const AssignStmt* assign) {
  Variant result = endCall(frame);
  if (assign) storeResult(*assign, result);
}

void ScriptInterpreter::runSteps(const StepCode& entry) {
  Frame* const entryFrame = m_frame;
  const std::size_t entryLoops = m_loopsInUse;
  reserveLoops(entry.loops);
  const Step* ip = entry.steps.data();
  std::size_t loops = entryLoops;  // where the For loops of the running body start

  // Whatever ends the run early (a limit, an error nothing resumes) gives
  // back the frames of the calls still entered. (Not through pop below:
  // a reference to it here would keep ip and loops out of registers.)
  struct Unwind {
    ScriptInterpreter& self;
    Frame* entryFrame;
    std::size_t loops;
    ~Unwind() {
      while (self.m_frame != entryFrame) {
        Frame& frame = *self.m_frame;
        self.m_frame = frame.caller;
        --self.m_depth;
        self.dropCall(frame);
      }
      self.m_loopsInUse = loops;
    }
  } unwind{*this, entryFrame, entryLoops};

  // Back from the callee to the statement that called it.
  auto pop = [&]() -> Frame& {
    Frame& frame = *m_frame;
    m_frame = frame.caller;
    --m_depth;
    m_loopsInUse = loops;
    loops = frame.callerLoops;
    ip = frame.calledFrom;
    return frame;
  };

  for (;;) {
    try {
      // Each step's code ends by going straight to the code of the next step
      // (GCC's labels as values: one indirect jump, no loop around a switch),
      // found in this table, in the order of StepOp.
      static void* const kCode[] = {&&stepStatement, &&stepAssign,  &&stepArithmetic, &&stepCallAssign, &&stepCallStmt,
                                    &&stepTest,      &&stepJump,    &&stepExitTo,     &&stepReturn,     &&stepForStart,
                                    &&stepForNext,   &&stepDoStart, &&stepDoPre,      &&stepDoEnd,      &&stepEnd};
      static_assert(sizeof kCode / sizeof kCode[0] == static_cast<std::size_t>(StepOp::End) + 1);
#define VELKO_NEXT_STEP goto* kCode[static_cast<std::size_t>(ip->op)]
      VELKO_NEXT_STEP;
    stepAssign: {
      const Step& step = *ip;
      countStatement(step.line);
      const auto& s = static_cast<const AssignStmt&>(*step.stmt);
      execAssign(s);
      ++ip;
      VELKO_NEXT_STEP;
    }
    stepArithmetic: {
      const Step& step = *ip;
      // The same sum the assignment works out in place, its places
      // looked up already; anything but Integers and Longs goes the
      // assignment's own way.
      countStatement(step.line);
      Slot* places = m_frame->inlineSlots;
      Slot& target = places[step.target - 1];
      const Expr& e = *step.expr;
      const Variant& left = step.left ? places[step.left - 1].get() : e.left->value;
      const Variant& right = step.right ? places[step.right - 1].get() : e.right->value;
      // n = a + b, the usual one, with its operator known here.
      Variant& out = target.get();
      if (target.isConst || !(e.op == BinaryOp::Add ? integerArithmetic(BinaryOp::Add, left, right, out)
                                                    : integerArithmetic(e.op, left, right, out)))
        assignEvaluated(static_cast<const AssignStmt&>(*step.stmt));
      ++ip;
      VELKO_NEXT_STEP;
    }
    stepCallAssign:
    stepCallStmt: {
      const Step& step = *ip;
      countStatement(step.line);
      const Expr& call = *step.expr;
      if (step.calleeFor != m_namesChanged || step.calleeFrame != m_frame) {
        step.callee = directCallee(step);
        step.calleeFor = m_namesChanged;
        step.calleeFrame = m_frame;
      }
      const Procedure* proc = m_frame->self ? nullptr : step.callee;
      if (!proc) {
        if (step.assign)
          execAssign(*step.assign);
        else
          eval(call);
        ++ip;
        VELKO_NEXT_STEP;
      }
      Frame* frame = beginCall(*proc, *step.arguments, step.assign);
      if (!frame) {
        ++ip;
        VELKO_NEXT_STEP;
      }
      frame->calledFrom = ip;
      frame->caller = m_frame;
      frame->callerLoops = loops;
      m_frame = frame;
      ++m_depth;
      const StepCode& callee = stepsOf(*proc);
      loops = m_loopsInUse;
      if (callee.loops) reserveLoops(callee.loops);
      ip = callee.steps.data();
      VELKO_NEXT_STEP;
    }
    stepStatement: {
      const Step& step = *ip;
      Flow flow = execStatement(*step.stmt);
      if (flow == Flow::Normal) {
        ++ip;
        VELKO_NEXT_STEP;
      }
      if (flow == Flow::ExitFor && step.exitFor) {
        ip = step.exitFor;
        VELKO_NEXT_STEP;
      }
      if (flow == Flow::ExitDo && step.exitDo) {
        ip = step.exitDo;
        VELKO_NEXT_STEP;
      }
      goto bodyDone;
    }
    stepTest: {
      const Step& step = *ip;
      if (step.counts) countStatement(step.line);
      ip = headerCondition(*step.expr, step.expr->line) ? ip + 1 : step.next;
      VELKO_NEXT_STEP;
    }
    stepJump: {
      const Step& step = *ip;
      ip = step.next; VELKO_NEXT_STEP;
    }
    stepExitTo: {
      const Step& step = *ip;
      countStatement(step.line);
      ip = step.next;
      VELKO_NEXT_STEP;
    }
    stepReturn: {
      const Step& step = *ip;
      countStatement(step.line); goto bodyDone;
    }
    stepForStart: {
      const Step& step = *ip;
      countStatement(step.line);
      switch (forHeader(step, loops)) {
        case ForHeader::Failed: ip = step.exit; VELKO_NEXT_STEP;
        case ForHeader::FailedAndLeft: goto bodyDone;
        case ForHeader::Started: break;
      }
      if (forDone(m_forStates[loops + step.loop])) {
        ip = step.exit;
        VELKO_NEXT_STEP;
      }
      // Every pass counts, so that an empty loop with Step 0 still meets the limit.
      countStatement(step.line);
      ++ip;
      VELKO_NEXT_STEP;
    }
    stepForNext: {
      const Step& step = *ip;
      if (advanceFor(m_forStates[loops + step.loop])) {
        ip = step.exit;
        VELKO_NEXT_STEP;
      }
      countStatement(step.line);
      ip = step.next;
      VELKO_NEXT_STEP;
    }
    stepDoStart: {
      const Step& step = *ip;
      countStatement(step.line);
      ++ip;
      VELKO_NEXT_STEP;
    }
    stepDoPre: {
      const Step& step = *ip;
      // A pre-test that fails under Resume Next enters the body, as VBScript does.
      const auto& s = static_cast<const DoStmt&>(*step.stmt);
      bool done = s.test == LoopTest::PreWhile ? !headerCondition(*s.condition, s.line)
                                               : isPreUntilDone(*s.condition, s.line);
      ip = done ? step.exit : ip + 1;
      VELKO_NEXT_STEP;
    }
    stepDoEnd: {
      const Step& step = *ip;
      // An empty endless loop still counts, so the statement limit can stop it.
      countStatement(step.line);
      const auto& s = static_cast<const DoStmt&>(*step.stmt);
      bool done = (s.test == LoopTest::PostWhile && !evalCondition(*s.condition)) ||
                  (s.test == LoopTest::PostUntil && evalCondition(*s.condition));
      ip = done ? step.exit : step.next;
      VELKO_NEXT_STEP;
    }
    stepEnd:
    bodyDone:
      // The body is done: back to the statement that called it, or out.
      if (m_frame == entryFrame) return;
      {
        Frame& done = pop();  // ip is the calling step from here
        finishCall(done, ip->assign);
      }
      ++ip;
      VELKO_NEXT_STEP;
#undef VELKO_NEXT_STEP
    } catch (ScriptError& e) {
      // As the tree does at each statement: the line is the innermost one; a
      // frame under Resume Next goes on after the step, any other passes the
      // error to the statement that called it.
      for (;;) {
        if (e.line == 0) e.line = ip->line;
        if (m_frame->resumeNext) {
          m_err->record(e);
          ip = ip->resume;
          break;
        }
        if (m_frame == entryFrame) throw;
        dropCall(pop());
      }
    }
  }
}

}  // namespace velko::script
