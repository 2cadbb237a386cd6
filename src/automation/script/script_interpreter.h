#pragma once
// Walks the syntax tree of one parsed script. Statements live in
// script_interpreter.cpp, expressions and calls in interpreter_expressions.cpp,
// assignment and declarations in interpreter_variables.cpp.

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "automation/script/builtin_table.h"
#include "automation/script/class_instance.h"
#include "automation/script/err_object.h"
#include "automation/script/step_code.h"
#include "automation/script/syntax_tree.h"

namespace velko::script {

struct ScriptError;

struct ScriptLimits {
  // Generous: a million-iteration loop runs a few million statements.
  std::uint64_t maxStatements = 200'000'000;
  // Wall time of one run, checked when a clock is given; 0 turns it off.
  std::int64_t maxMilliseconds = 10 * 60 * 1000;
  int maxCallDepth = 250;
};

class ScriptInterpreter : public ScriptEvaluator {
 public:
  ScriptInterpreter(const Program& program, NameTable& names, BuiltinServices& services, const ScriptLimits& limits);
  ~ScriptInterpreter() override;

  // A read-only global (MudHost, Err).
  void bindObject(int nameId, std::shared_ptr<ScriptObject> object);
  // Throws ScriptError for an error nothing caught, ScriptAbort at a limit.
  void run();
  std::uint64_t statementsRun() const { return m_statements; }
  // The script line of the statement running (or last run).
  int currentLine() const { return m_line; }
  // A member of a script-declared object called from outside the
  // interpreter's own paths (a default value, a host object's call).
  Variant invokeInstance(ClassInstance& instance, int id, InvokeKind kind, std::vector<Variant>& args);
  // A procedure called through GetRef's object.
  Variant callByReference(const Procedure& proc, std::vector<Variant>& args);

  // Eval, Execute, ExecuteGlobal and GetRef (interpreter_dynamic.cpp).
  Variant evaluate(const std::string& code) override;
  void execute(const std::string& code, bool global) override;
  Variant procedureRef(const std::string& name) override;

 private:
  enum class Flow { Normal, ExitFor, ExitDo, ExitSub, ExitFunction };

  using Slot = VariableSlot;

  // The variables of one call. The first few live in the frame itself, the
  // rest in a deque: a ByRef pointer to any of them stays valid as it grows.
  struct Frame {
    static constexpr std::size_t kInline = 8;
    const Procedure* proc = nullptr;
    // The procedure whose names inlineIds starts with: a frame called for the
    // same procedure again keeps them instead of copying them anew.
    const Procedure* laidOut = nullptr;
    std::shared_ptr<ClassInstance> self;  // Me, in a method of a class
    // A call the steps entered: the statement that called, the frame it ran
    // in and where that body's For loops start.
    const Step* calledFrom = nullptr;
    Frame* caller = nullptr;
    std::size_t callerLoops = 0;
    bool resumeNext = false;
    std::size_t count = 0;
    int inlineIds[kInline] = {};
    Slot inlineSlots[kInline];
    std::vector<int> moreIds;
    std::deque<Slot> moreSlots;
    Slot* find(int id);
    Slot* find(int id, std::size_t& index);
    Slot& add(int id);
    int idAt(std::size_t index) const { return index < kInline ? inlineIds[index] : moreIds[index - kInline]; }
    // The slot where name was found last time, if it is still there.
    [[gnu::always_inline]] Slot* remembered(const Expr& name) {
      std::size_t i = name.slotIndex;
      return name.slotProc == proc && i < count && idAt(i) == name.nameId ? &at(i) : nullptr;
    }
    // The variables of a call of proc, before its arguments are bound.
    void start(const Procedure& proc);
    [[gnu::always_inline]] Slot& at(std::size_t index) { return index < kInline ? inlineSlots[index] : moreSlots[index - kInline]; }
    void clear();
  };

  static void layOut(const Procedure& proc);

  // A frame of the pool for one call, given back (emptied) when the call ends.
  class FrameLease {
   public:
    explicit FrameLease(ScriptInterpreter& owner);
    ~FrameLease();
    FrameLease(const FrameLease&) = delete;
    FrameLease& operator=(const FrameLease&) = delete;
    Frame& frame() { return *m_frame; }
    // The frame stays in use past the lease: endCall gives it back.
    Frame* keep() {
      Frame* frame = m_frame;
      m_frame = nullptr;
      return frame;
    }

   private:
    ScriptInterpreter& m_owner;
    Frame* m_frame;
  };

  struct NameInfo {
    const Procedure* proc = nullptr;
    const BuiltinEntry* builtin = nullptr;
    const ConstantEntry* constant = nullptr;
  };

  // Statements.
  Flow execBlock(const Block& block);
  Flow execStatement(const Stmt& stmt);
  Flow execIf(const IfStmt& s);
  Flow execFor(const ForStmt& s);
  // A For loop running: its counter, its step and its limit.
  struct ForState {
    Slot* counter = nullptr;
    Variant step;
    double limit = 0;
    std::int64_t intLimit = 0;
    bool up = true;
    bool integral = false;  // an Integer or Long limit and step
  };
  // The header: false when it failed under On Error Resume Next (the body
  // then runs once).
  bool startFor(const ForStmt& s, ForState& state);
  [[gnu::always_inline]] static bool forDone(const ForState& state) {
    const Variant& current = state.counter->get();
    // An Integer or Long limit compares as an integer with an Integer or
    // Long counter, the usual loop.
    if (state.integral && isIntegerOrLong(current.type())) {
      const std::int64_t value = current.intValue();
      return state.up ? value > state.intLimit : value < state.intLimit;
    }
    const double value = toDouble(current);
    return state.up ? value > state.limit : value < state.limit;
  }
  // The step and the test of the next pass: true when the loop is done. The
  // counter moves as arithmetic gives (integerArithmetic for Integers and
  // Longs: Integer while both are and it fits, then Long, then the general
  // rules); with an Integer or Long limit it then compares as an integer.
  [[gnu::always_inline]] static bool advanceFor(ForState& state) {
    Variant& counter = state.counter->get();
    if (integerArithmetic(BinaryOp::Add, counter, state.step, counter)) {
      if (state.integral) return state.up ? counter.intValue() > state.intLimit : counter.intValue() < state.intLimit;
    } else {
      counter = arithmetic(BinaryOp::Add, counter, state.step);
    }
    return forDone(state);
  }
  Flow execForEach(const ForEachStmt& s);
  Flow execDo(const DoStmt& s);
  Flow execSelect(const SelectStmt& s);
  Flow execWith(const WithStmt& s);
  std::vector<Variant> collectionItems(const Variant& collection);
  bool caseMatches(const Variant& subject, const CaseClause& clause);
  bool resumeInHeader(ScriptError& error, int line);
  bool headerCondition(const Expr& condition, int line);
  bool isPreUntilDone(const Expr& condition, int line);
  Flow bodyOnce(const Block& body);
  // Steps (interpreter_steps.cpp): a body laid out flat, running the
  // procedures its statements call in the same loop.
  void runSteps(const StepCode& code);
  // A For step's header: Failed under Resume Next after the body ran once,
  // FailedAndLeft when that body left the procedure.
  enum class ForHeader { Started, Failed, FailedAndLeft };
  ForHeader forHeader(const Step& step, std::size_t loops);
  void finishCall(Frame& frame, const AssignStmt* assign);  // endCall, the result into assign's target
  void reserveLoops(std::size_t count);
  static const StepCode& stepsOf(const Procedure& proc) {
    if (!proc.steps) proc.steps = compileSteps(proc.body);
    return *proc.steps;
  }
  // The script procedure a statement's call names, when the call may be
  // entered from the steps; null for anything else (the tree runs it).
  const Procedure* directCallee(const Step& step);
  // Every statement counts; the limit and the clock are looked at only when
  // the count reaches m_nextCheck (the limit, or the next 1,024th statement).
  [[gnu::always_inline]] void countStatement(int line) {
    m_line = line;
    if (++m_statements >= m_nextCheck) statementCheckpoint(line);
  }
  void statementCheckpoint(int line);
  std::uint64_t statementCeiling() const;
  void checkTime(int line);

  // Variables, assignment, declarations.
  Slot* findVariable(int nameId);
  // The same for a name of the tree: a local is found where it was last time,
  // a script-level name outside procedures where it was found once. These
  // run for nearly every name a statement reads or writes, so the remembered
  // cases are inline; the searches are in interpreter_slots.cpp.
  [[gnu::always_inline]] Slot* findVariable(const Expr& name) {
    // A procedure's fixed places are only ever read while its frame runs.
    if (name.fixedSlot) return &m_frame->inlineSlots[name.fixedSlot - 1];
    Frame& frame = *m_frame;
    if (frame.proc) {
      if (Slot* local = frame.remembered(name)) return local;
      return searchVariable(name);
    }
    if (frame.self) return searchVariable(name);
    // Outside procedures and classes only a global can be found, and a
    // declared global never goes away.
    if (!name.globalSlot) {
      auto id = static_cast<std::size_t>(name.nameId);
      if (id < m_declared.size() && m_declared[id]) name.globalSlot = &m_globals[id];
    }
    return name.globalSlot;
  }
  [[gnu::always_inline]] Slot* findLocal(const Expr& name) {
    if (name.fixedSlot) return &m_frame->inlineSlots[name.fixedSlot - 1];
    if (Slot* local = m_frame->remembered(name)) return local;
    return searchLocal(name);
  }
  Slot* searchVariable(const Expr& name);
  Slot* searchLocal(const Expr& name);
  Slot* findOutside(int nameId);  // a field of Me, then a global
  // Declares an undeclared name unless Option Explicit.
  [[gnu::always_inline]] Slot& slotFor(const Expr& name) {
    if (Slot* slot = findVariable(name)) return *slot;
    return declareVariable(name);
  }
  Slot& declareVariable(const Expr& name);
  Slot& addVariable(int nameId);
  // Worked out in place when it can be, else evaluated and stored.
  [[gnu::always_inline]] void execAssign(const AssignStmt& s) {
    if (!assignArithmetic(s)) assignEvaluated(s);
  }
  // An assignment that is not worked out in place (assignArithmetic).
  void assignEvaluated(const AssignStmt& s);
  // The end of an assignment: value (evaluated) into the target.
  void storeAssigned(const AssignStmt& s, Variant value);
  // n = a op b of Integers or Longs into a variable there already: no value
  // is made and moved. False when it is not such a sum.
  [[gnu::always_inline]] bool assignArithmetic(const AssignStmt& s) {
    if (!s.isArithmetic || m_frame->self) return false;
    Slot* slot = findVariable(*s.target);
    return slot && !slot->isConst && integerInPlaceInline(*s.value, slot->get());
  }
  // The usual end of an assignment, inline: a value that is no object into a
  // plain variable outside a class's code. False leaves it to storeAssigned.
  [[gnu::always_inline]] bool storePlain(const AssignStmt& s, Variant& value) {
    if (s.target->kind != ExprKind::Name || s.isSet || value.isObject() || m_frame->self) return false;
    Slot& slot = slotFor(*s.target);
    if (slot.isConst) return false;
    slot.get() = std::move(value);
    return true;
  }
  [[gnu::always_inline]] void storeResult(const AssignStmt& s, Variant& value) {
    if (!storePlain(s, value)) storeAssigned(s, std::move(value));
  }
  bool tryAppendInPlace(const AssignStmt& s);
  bool isPure(const Expr& e);
  void assign(const Expr& target, Variant value, bool isSet = false);
  void assignElement(const Expr& call, Variant value);
  void execDim(const DimStmt& s);
  void execReDim(const ReDimStmt& s);
  void execConst(const ConstStmt& s);
  void execErase(const EraseStmt& s);
  std::vector<std::int32_t> evalBounds(const std::vector<ExprPtr>& bounds);

  // Expressions and calls.
  Variant eval(const Expr& e);
  Variant evalValue(const Expr& e);  // an object becomes its default value
  Variant defaultValue(const Variant& v);
  Variant evalName(const Expr& e);
  // + and - take a short path for two plain Integers or Longs.
  [[gnu::always_inline]] Variant evalBinary(const Expr& e) {
    return e.op == BinaryOp::Add || e.op == BinaryOp::Sub ? evalSum(e) : evalOperator(e);
  }
  Variant evalSum(const Expr& e);
  bool evalCondition(const Expr& e);
  bool integerInPlace(const Expr& e, Variant& out);
  [[gnu::always_inline]] bool integerInPlaceInline(const Expr& e, Variant& out) {
    const Variant* left = operandInPlace(*e.left);
    const Variant* right = left ? operandInPlace(*e.right) : nullptr;
    return right && integerArithmetic(e.op, *left, *right, out);
  }
  // A fixed place of the running procedure is read where it is without the
  // object test: an object fails the type test of the sum anyway.
  [[gnu::always_inline]] const Variant* operandInPlace(const Expr& x) {
    return x.fixedSlot ? &m_frame->inlineSlots[x.fixedSlot - 1].get() : peekValue(x);
  }

  Variant evalOperator(const Expr& e);  // any binary operator
  struct Operands {
    const Variant* left = nullptr;
    const Variant* right = nullptr;
    Variant leftValue, rightValue;
  };
  // The value of a literal or of a variable that holds no object, in place;
  // null for anything that needs evaluating (a call, an object's default
  // value, a member of the class running).
  [[gnu::always_inline]] const Variant* peekValue(const Expr& e) {
    if (e.kind == ExprKind::Literal) return &e.value;
    if (e.kind != ExprKind::Name) return nullptr;
    Slot* slot = m_frame->self ? findLocal(e) : findVariable(e);
    if (!slot) return nullptr;
    const Variant& v = slot->get();
    return v.isObject() ? nullptr : &v;
  }
  void evalOperands(const Expr& e, Operands& out);
  Variant evalCall(const Expr& e);
  Variant evalMember(const Expr& e, std::vector<Variant>* args);
  std::shared_ptr<ScriptObject> evalObject(const Expr& e);
  Variant callProcedure(const Procedure& proc, const std::vector<ExprPtr>& args);
  Variant callProcedure(const Procedure& proc, const std::vector<ExprPtr>& args,
                        const std::shared_ptr<ClassInstance>& self);
  bool bindByReference(Slot& slot, const Expr& arg);
  Variant callWithElements(Frame& frame, const Procedure& proc, const std::vector<ExprPtr>& args, std::size_t first);
  Variant callWithValues(const Procedure& proc, std::vector<Variant>& args, const std::shared_ptr<ClassInstance>& self);
  Variant runProcedure(Frame& frame, const Procedure& proc);
  // A call the steps enter (with as many arguments as proc has parameters,
  // which directCallee sees to): the frame with its arguments bound, or null when
  // the call has run already (an array element ByRef), its result stored by
  // assign when there is one. endCall takes the result of a frame whose
  // body has run and gives the frame back.
  Frame* beginCall(const Procedure& proc, const std::vector<ExprPtr>& args, const AssignStmt* assign);
  Variant endCall(Frame& frame);
  void dropCall(Frame& frame);  // the same after an error: no result
  std::size_t bindArguments(Frame& frame, const Procedure& proc, const std::vector<ExprPtr>& args, std::size_t count);
  void checkCall(const Procedure& proc, std::size_t count);

  // Code given at run time: its names and procedures join the script's.
  const Program& adoptProgram(std::unique_ptr<Program> program, bool global);
  void growNameTables();

  // Classes (interpreter_classes.cpp).
  Variant evalNew(const Expr& e);
  void runTerminate(ClassInstance* instance) noexcept;
  static void releaseInstance(const std::shared_ptr<InterpreterLink>& link, ClassInstance* instance) noexcept;
  void endOfRun();
  const ClassMember* selfMember(int nameId) const;
  const ClassMember& memberOf(const ClassInstance& instance, const Expr& member) const;
  Variant callMember(const std::shared_ptr<ClassInstance>& self, const ClassMember& m, const std::vector<ExprPtr>& args);
  Variant getMember(const std::shared_ptr<ClassInstance>& self, const ClassMember& m, std::vector<Variant>& args);
  void putMember(const std::shared_ptr<ClassInstance>& self, const ClassMember& m, std::vector<Variant>& args, bool isSet);
  Variant fieldValue(Variant& field, std::vector<Variant>& args);
  Variant callBuiltin(const BuiltinEntry& entry, const std::vector<ExprPtr>& args);
  Variant invokeObject(ScriptObject& object, int id, InvokeKind kind, std::vector<Variant>& args);
  void evalArgumentsInto(std::vector<Variant>& values, const std::vector<ExprPtr>& args, bool keepObjects);
  // An argument list of the pool for one object call, emptied and given
  // back when the call ends.
  class ArgumentLease {
   public:
    explicit ArgumentLease(ScriptInterpreter& owner);
    ~ArgumentLease();
    ArgumentLease(const ArgumentLease&) = delete;
    ArgumentLease& operator=(const ArgumentLease&) = delete;
    std::vector<Variant>& values() { return *m_values; }

   private:
    ScriptInterpreter& m_owner;
    std::vector<Variant>* m_values;
  };
  IndexList evalIndices(const std::vector<ExprPtr>& args);
  const NameInfo& info(int nameId);
  [[noreturn]] void undefined(const Expr& name, int number);

  const Program& m_program;
  NameTable& m_names;
  BuiltinServices& m_services;
  ScriptLimits m_limits;
  // A deque: Eval and Execute add names while references to slots are held.
  std::deque<Slot> m_globals;
  std::vector<char> m_declared;
  // Read and let go at once (nothing keeps a NameInfo& across a call), so a
  // vector, which may move as names are added.
  std::vector<NameInfo> m_info;
  std::vector<std::unique_ptr<Program>> m_dynamic;  // what Eval and Execute parsed
  Frame m_top;
  std::vector<std::unique_ptr<Frame>> m_framePool;  // a frame in use stays where it is as the pool grows
  std::size_t m_framesInUse = 0;
  std::vector<std::unique_ptr<std::vector<Variant>>> m_argumentPool;
  std::size_t m_argumentsInUse = 0;
  Frame* m_frame = &m_top;
  int m_depth = 0;
  std::uint64_t m_statements = 0;
  std::uint64_t m_nextCheck = 0;  // set by the constructor
  std::int64_t m_startMs = 0;
  int m_line = 0;
  std::shared_ptr<ErrObject> m_err;
  std::shared_ptr<InterpreterLink> m_link;
  std::unordered_map<int, const ClassDecl*> m_classes;
  std::vector<Variant> m_with;  // the objects of the open With blocks
  // Counts every change of what a name may mean (a variable declared, a
  // slot added to a frame, code given to Execute, an object bound): a
  // statement's call remembers what it found until this changes.
  std::uint64_t m_namesChanged = 1;
  // The For loops of the bodies running, each body's together; the first
  // m_loopsInUse are in use (the rest are kept for the next calls).
  std::vector<ForState> m_forStates;
  std::size_t m_loopsInUse = 0;
};

}  // namespace velko::script
